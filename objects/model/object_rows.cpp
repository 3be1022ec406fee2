#include "objects/model/object_rows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/log/log.h"
#include "db/keys/keys.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/types/stored_kinds.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

QVariant NullableKey(int32_t Value) { return Value > 0 ? QVariant(Value) : QVariant(QMetaType(QMetaType::Int)); }

TSQLStatement OwnerHistoryStatement(int32_t ObjectID, int32_t OldOwnerID, TDateTime MoveDateTime, const QString& Comment) {
  QList<TSQLParameter> params{{QStringLiteral("HistoryObject"), ObjectID}};
  QString date = SQLDialect()->SQLNow;
  if (MoveDateTime != 0) {
    date = QStringLiteral(":MoveDate");
    params << TSQLParameter{QStringLiteral("MoveDate"), DateTimeToQDateTime(MoveDateTime)};
  }
  params << TSQLParameter{QStringLiteral("OldOwner"), NullableKey(OldOwnerID)}
         << TSQLParameter{QStringLiteral("UserName"), AuditUserName()}
         << TSQLParameter{QStringLiteral("Comment"), Comment};
  // A former owner that is gone (an object an earlier version left under a
  // deleted owner) is named by no row: the move is kept without it, as the
  // history's key allows, rather than refused. The move holds the former
  // owner's row, so one found here stays until the commit.
  return {QStringLiteral("INSERT INTO История_изменения_владельца (Код_объекта,Дата_изменения,"
                         "Код_бывшего_владельца,Пользователь,Комментарий) VALUES (:HistoryObject,") +
              date +
              QStringLiteral(",(SELECT Код_объекта FROM Объект WHERE Код_объекта = :OldOwner),:UserName,:Comment)"),
          params};
}

void WriteOwnerHistory(int32_t ObjectID, int32_t OldOwnerID, TDateTime MoveDateTime, const QString& Comment) {
  const TSQLStatement history = OwnerHistoryStatement(ObjectID, OldOwnerID, MoveDateTime, Comment);
  ExecRows(history.Text, history.Parameters);
}

void MarkDesignedRelatives(int32_t ObjectID, int32_t OwnerID, bool Designed) {
  const QString schema = SQLDialect()->SQLFuncSchema;
  auto mark = [&](const QString& Objects, const QList<TSQLParameter>& Params) {
    const QString value = Designed ? SQLDialect()->SQLTrue : SQLDialect()->SQLFalse;
    const QString changing = QStringLiteral("WHERE t.id = Код_объекта AND Код_объекта <> :Self AND В_проекте <> ") + value;
    // The subtree's rows are taken in the order of every writer of many
    // objects before they change (their versions rise with them): a card
    // open on one of them is refused afterwards, not half met.
    if (Designed)
      LockObjectRowsOf(QStringLiteral("SELECT Код_объекта FROM Objects, ") + schema + Objects + QStringLiteral(" t ") +
                           changing,
                       Params);
    WriteAuditRows(QStringLiteral("Объект"),
                   QStringLiteral("SELECT Код_объекта AS id FROM Objects, ") + schema + Objects + QStringLiteral(" t\r") +
                       changing,
                   Params);
    ExecRows(QStringLiteral("UPDATE Objects SET В_проекте = ") + value + QStringLiteral("\rFROM ") + schema + Objects +
                 QStringLiteral(" t\r") + changing,
             Params);
  };
  if (Designed && ObjectID > 0)
    mark(QStringLiteral("Дерево_объекта(:ObjectID,100)"),
         {{QStringLiteral("ObjectID"), ObjectID}, {QStringLiteral("Self"), ObjectID}});
  else if (!Designed && OwnerID > 0)
    mark(QStringLiteral("GetObjectParents(:OwnerID,100)"),
         {{QStringLiteral("OwnerID"), OwnerID}, {QStringLiteral("Self"), ObjectID}});
}

QString OwnerIsDescendantText(const QString& Name, const QString& OwnerName) {
  return QStringLiteral("Невозможно установить владельцем объекта \"%1\" объект \"%2\", являющийся его потомком")
      .arg(Name, OwnerName);
}

namespace {
// A row of "Объект" as a lock took it: the latest version, which a
// statement that waited for another transaction's commit reads.
struct TLockedRow {
  int32_t OwnerID = 0;
  int32_t Number = 0;
  QString Name;
  QString GUID;
};

// Locks the rows of Keys one after another in the order given (for an
// update of each), in one statement where the server can; there the rows
// come back as held (Read true).
QHash<int32_t, TLockedRow> LockObjectRowsInOrder(const QList<int32_t>& Keys, bool& Read) {
  Read = false;
  QHash<int32_t, TLockedRow> rows;
  if (Keys.isEmpty()) return rows;
  if (ServerType() != kPostgreSQL) {
    for (const int32_t key : Keys) LockObjectRows({key});
    return rows;
  }
  QString array = QStringLiteral("{");
  for (qsizetype i = 0; i < Keys.size(); ++i) array += (i ? QStringLiteral(",") : QString()) + QString::number(Keys[i]);
  array += u'}';
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT o.Код_объекта, o.Код_объекта_владельца, o.Порядковый_номер, o.Наименование, o.GUID "
                          "FROM unnest(CAST(:Keys AS integer[])) WITH ORDINALITY k(id, n) "
                          "JOIN Objects o ON o.Код_объекта = k.id ORDER BY k.n FOR NO KEY UPDATE OF o"),
           {{QStringLiteral("Keys"), array}});
  for (q.First(); !q.Eof(); q.Next())
    rows.insert(q.Fields(0).AsInteger(), TLockedRow{q.Fields(1).IsNull() ? 0 : q.Fields(1).AsInteger(),
                                                    q.Fields(2).AsInteger(), q.Fields(3).AsString(),
                                                    q.Fields(4).AsString()});
  Read = true;
  return rows;
}
}  // namespace

void LockObjectRowsByDepth(QList<std::pair<int32_t, int32_t>> Rows) {
  std::sort(Rows.begin(), Rows.end());
  QList<int32_t> order;
  QSet<int32_t> seen;
  for (const auto& row : Rows)
    if (row.second > 0 && !seen.contains(row.second)) {
      seen.insert(row.second);
      order << row.second;
    }
  bool read = false;
  LockObjectRowsInOrder(order, read);
}

void LockObjectRowsOf(const QString& Select, const QList<TSQLParameter>& Params) {
  QList<std::pair<int32_t, int32_t>> rows;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // Each object's depth below the root, in the one read.
    OpenRows(q,
             QStringLiteral("SELECT k.id, (SELECT count(*) FROM ") + SQLDialect()->SQLFuncSchema +
                 QStringLiteral("GetObjectParents(k.id, 2147483646)) FROM (") + Select +
                 QStringLiteral(") k (id) WHERE k.id IS NOT NULL"),
             Params);
    for (q.First(); !q.Eof(); q.Next()) rows << std::pair{q.Fields(1).AsInteger(), q.Fields(0).AsInteger()};
  }
  LockObjectRowsByDepth(rows);
}

QString OwningObjectsSelect(const QString& Table, const QString& Where) {
  if (ServerType() != kPostgreSQL) return {};
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT key_sql FROM ObjectOwnedTables() WHERE owned = CAST(:Table AS regclass)"),
           {{QStringLiteral("Table"), Table}});
  if (q.IsEmpty() || q.Fields(0).IsNull()) return {};
  // The schema's statement reads a set named ROWS: here, Table's rows.
  QString objects = q.Fields(0).AsString();
  objects.replace(QStringLiteral("FROM ROWS r"), QStringLiteral("FROM (SELECT * FROM %1 WHERE %2) r").arg(Table, Where));
  return QStringLiteral("SELECT DISTINCT o.id FROM (%1) o (id)").arg(objects);
}

TMovedRow LockMoveRows(int32_t ObjectID, int32_t OldOwnerID, int32_t NewOwnerID, const QString& Name) {
  struct TLink {
    int32_t ID;
    QString Name;
  };
  QList<TLink> chain;
  // The new owner and every owner above it, nearest first, as stored now;
  // the first time with the object's depth below the root, in one read.
  int32_t objectDepth = 0;
  auto readChain = [&](bool WithDepth) {
    chain.clear();
    if (NewOwnerID <= 0 && !WithDepth) return;
    const QString schema = SQLDialect()->SQLFuncSchema;
    TRowsQuery q;
    TQueryGuard close{q};
    if (WithDepth)
      OpenRows(q,
               QStringLiteral("SELECT p.id, p.Name, d.n FROM (SELECT count(*) AS n FROM ") + schema +
                   QStringLiteral("GetObjectParents(:ObjectID, 2147483646)) d LEFT JOIN ") + schema +
                   QStringLiteral("GetObjectParents(:OwnerID, 2147483646) p ON 1 = 1 ORDER BY p.Lev"),
               {{QStringLiteral("ObjectID"), ObjectID}, {QStringLiteral("OwnerID"), std::max(NewOwnerID, 0)}});
    else
      OpenRows(q,
               QStringLiteral("SELECT id, Name FROM ") + schema +
                   QStringLiteral("GetObjectParents(:OwnerID, 2147483646) ORDER BY Lev"),
               {{QStringLiteral("OwnerID"), NewOwnerID}});
    for (q.First(); !q.Eof(); q.Next()) {
      if (WithDepth) objectDepth = std::max(q.Fields(2).AsInteger() - 1, 0);
      if (NewOwnerID > 0 && !q.Fields(0).IsNull()) chain << TLink{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    }
  };
  // Every row of the chain is held before it is trusted: a move of any of
  // them waits for this one's commit (and this one for an earlier one's),
  // so two moves at once never each put one object under the other. Taken
  // by depth below the root, then by key, with the object's own row and its
  // former owner's: the order a delete takes its rows in (the owner, the
  // object, its subtree level by level) and another move takes the same
  // rows in, so neither waits for the other in a circle whatever the keys.
  // The rows come back as held: when each link still names the next as its
  // owner, the chain is the one read; otherwise (a move that held them
  // meanwhile put the chain under other owners) it is read again, and the
  // new links are held in their turn.
  readChain(true);
  QList<int32_t> locked;
  QHash<int32_t, TLockedRow> held;
  bool read = false;
  auto allHeld = [&] {
    return std::all_of(chain.begin(), chain.end(), [&](const TLink& Link) { return locked.contains(Link.ID); });
  };
  auto heldAsRead = [&] {
    if (!read) return false;
    for (qsizetype i = 0; i < chain.size(); ++i) {
      const auto row = held.constFind(chain[i].ID);
      if (row == held.constEnd()) return false;
      const int32_t owner = row->OwnerID;
      if (i + 1 < chain.size()) {
        if (owner != chain[i + 1].ID) return false;
      } else if (owner > 0 && owner != chain[i].ID) {
        // The top's owner ends the chain only when it is none or itself;
        // any other (a gone row, a circle) is read again to tell.
        return false;
      }
    }
    return true;
  };
  for (;;) {
    QList<std::pair<int32_t, int32_t>> rows;  // depth, key
    for (qsizetype i = 0; i < chain.size(); ++i) rows << std::pair{int32_t(chain.size() - 1 - i), chain[i].ID};
    if (OldOwnerID > 0) rows << std::pair{std::max(objectDepth - 1, 0), OldOwnerID};
    rows << std::pair{objectDepth, ObjectID};
    std::sort(rows.begin(), rows.end());
    QList<int32_t> order;
    for (const auto& row : rows)
      if (!order.contains(row.second)) order << row.second;
    held = LockObjectRowsInOrder(order, read);
    locked = order;
    if (heldAsRead()) break;
    readChain(false);
    if (allHeld()) break;
  }
  for (const TLink& link : chain)
    if (link.ID == ObjectID) {
      LogMessage(QStringLiteral("Перемещение объекта (ID=%1) под объект (ID=%2) отклонено: новый владелец лежит "
                                "под перемещаемым объектом")
                     .arg(ObjectID)
                     .arg(NewOwnerID),
                 lpMain);
      throw EPowerObjectChanged(OwnerIsDescendantText(Name, chain.first().Name) +
                                QStringLiteral(": перемещение не записано."));
    }
  TMovedRow moved;
  moved.NewOwnerFound = NewOwnerID <= 0 || (!chain.isEmpty() && chain.first().ID == NewOwnerID);
  if (read) {
    // The lock read the object's own row once held.
    const auto row = held.constFind(ObjectID);
    if (row != held.constEnd()) {
      moved.Found = true;
      moved.OwnerID = row->OwnerID;
      moved.Number = row->Number;
      moved.Name = row->Name;
      moved.GUID = row->GUID;
    }
    return moved;
  }
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_объекта_владельца, Порядковый_номер, Наименование, GUID FROM Объект "
                          "WHERE Код_объекта = :ObjectID"),
           {{QStringLiteral("ObjectID"), ObjectID}});
  if (!q.IsEmpty()) {
    moved.Found = true;
    moved.OwnerID = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
    moved.Number = q.Fields(1).AsInteger();
    moved.Name = q.Fields(2).AsString();
    moved.GUID = q.Fields(3).AsString();
  }
  return moved;
}

void RenumberLeftSiblings(int32_t OldOwnerID, PowerObjectTypesConstants ObjectTypeID, int32_t Number,
                          bool OwnerLocked) {
  if (OldOwnerID <= 0) return;
  // The numbers shift under the lock a new child's number is taken under.
  if (!OwnerLocked) LockObjectRows({OldOwnerID});
  if (ServerType() == kPostgreSQL) {
    // The owner's type and whether it shows this type as a folder, and the
    // kinds numbered together, read in the update itself: one statement,
    // the kind list computed once (not once a sibling). No owner row,
    // nothing renumbered.
    ExecRows(QStringLiteral(
                 "WITH w AS (SELECT о.Код_типа_объекта AS t, COALESCE(х.Представлять_папкой, TRUE) AS folder "
                 "FROM Объект о LEFT JOIN Характеристики_типов_объектов х ON х.Код_типа_объекта = о.Код_типа_объекта "
                 "AND х.Код_типа_подобъекта = :ChildType WHERE о.Код_объекта = :OwnerID),\r\n"
                 "kinds AS MATERIALIZED (SELECT CAST(:ChildType2 AS integer) AS k FROM w WHERE w.folder UNION "
                 "SELECT х.Код_типа_подобъекта FROM w JOIN Характеристики_типов_объектов х ON "
                 "х.Код_типа_объекта = w.t AND х.Представлять_папкой = FALSE WHERE NOT w.folder)\r\n"
                 "UPDATE Objects SET Порядковый_номер = Порядковый_номер-1\r\n"
                 "WHERE Код_объекта_владельца = :OwnerID2 AND Порядковый_номер > :Number AND "
                 "Код_типа_объекта IN (SELECT k FROM kinds)"),
             {{QStringLiteral("OwnerID"), OldOwnerID},
              {QStringLiteral("OwnerID2"), OldOwnerID},
              {QStringLiteral("Number"), Number},
              {QStringLiteral("ChildType"), ObjectKindNumber(ObjectTypeID)},
              {QStringLiteral("ChildType2"), ObjectKindNumber(ObjectTypeID)}});
    return;
  }
  TRowsQuery q;
  // The former owner's type and whether it shows this type as a folder, in
  // one read; no row means the owner is gone and nothing is renumbered.
  PowerObjectTypesConstants ownerType = potUnknown;
  bool folder = true;
  try {
    OpenRows(q,
                    QStringLiteral("SELECT о.Код_типа_объекта, х.Представлять_папкой FROM Объект о\r\n"
                                   "LEFT JOIN Характеристики_типов_объектов х ON х.Код_типа_объекта = "
                                   "о.Код_типа_объекта AND х.Код_типа_подобъекта = :ChildType\r\n"
                                   "WHERE о.Код_объекта = :OwnerID"),
                    {{QStringLiteral("ChildType"), ObjectKindNumber(ObjectTypeID)},
                     {QStringLiteral("OwnerID"), OldOwnerID}});
    if (q.IsEmpty()) {
      q.Close();
      return;
    }
    ownerType = RowObjectKind(q.Fields(0).AsInteger());
    folder = q.Fields(1).IsNull() || q.Fields(1).AsBoolean();
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
  QList<TSQLParameter> params{{QStringLiteral("OwnerID"), OldOwnerID}, {QStringLiteral("Number"), Number}};
  QString text = QStringLiteral(
      "UPDATE Objects SET Порядковый_номер = Порядковый_номер-1\r\n"
      "WHERE Код_объекта_владельца = :OwnerID AND Порядковый_номер > :Number\r\n");
  if (folder) {
    text += QStringLiteral("AND Код_типа_объекта = :ChildType");
    params << TSQLParameter{QStringLiteral("ChildType"), ObjectKindNumber(ObjectTypeID)};
  } else {
    text += QStringLiteral("AND Код_типа_объекта in\r\n"
                           "  ( SELECT Код_типа_подобъекта\r\n"
                           "    FROM Характеристики_типов_объектов\r\n"
                           "    WHERE Код_типа_объекта = :OwnerType\r\n"
                           "    AND Представлять_папкой = ") +
            SQLDialect()->SQLFalse + QStringLiteral(")");
    params << TSQLParameter{QStringLiteral("OwnerType"), ObjectKindNumber(ownerType)};
  }
  ExecRows(q, text, params);
}

void GiveNumberUpAmongSiblings(int32_t ObjectID, int32_t OwnerID, PowerObjectTypesConstants ObjectTypeID,
                               int32_t Number) {
  const QString nonFolder = QStringLiteral(
                                "(SELECT х.Код_типа_подобъекта FROM Характеристики_типов_объектов х JOIN Объект в ON "
                                "в.Код_типа_объекта = х.Код_типа_объекта WHERE в.Код_объекта = :%1 AND "
                                "х.Представлять_папкой = ") +
                            SQLDialect()->SQLFalse + QStringLiteral(")");
  const QString holder =
      QStringLiteral("WHERE Код_объекта_владельца = :OwnerID AND Код_объекта <> :ObjectID AND "
                     "Порядковый_номер = :Number AND (Код_типа_объекта = :ChildType OR (Код_типа_объекта IN ") +
      nonFolder.arg(QStringLiteral("Owner1")) + QStringLiteral(" AND :ChildType2 IN ") +
      nonFolder.arg(QStringLiteral("Owner2")) + QStringLiteral("))");
  const QList<TSQLParameter> params{{QStringLiteral("OwnerID"), OwnerID},
                                    {QStringLiteral("ObjectID"), ObjectID},
                                    {QStringLiteral("Number"), Number},
                                    {QStringLiteral("ChildType"), ObjectKindNumber(ObjectTypeID)},
                                    {QStringLiteral("Owner1"), OwnerID},
                                    {QStringLiteral("ChildType2"), ObjectKindNumber(ObjectTypeID)},
                                    {QStringLiteral("Owner2"), OwnerID}};
  WriteAuditRows(QStringLiteral("Объект"), QStringLiteral("SELECT Код_объекта AS id FROM Objects ") + holder, params);
  QList<TSQLParameter> swap = params;
  swap << TSQLParameter{QStringLiteral("Self"), ObjectID};
  // The number the object's row holds under the lock, not the one loaded:
  // another user's move or delete of a sibling renumbers rows unversioned.
  // The sibling's version is raised with it: a card of it setting a number
  // of its own from before is refused (a close-up after a move raises none).
  ExecRows(QStringLiteral("UPDATE Objects SET Порядковый_номер = (SELECT s.Порядковый_номер FROM Объект s WHERE "
                          "s.Код_объекта = :Self), Версия = Версия + 1 ") +
               holder,
           swap);
}

void RequireObjectRow(int32_t ObjectID) {
  TRowsQuery q;
  OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Objects WHERE Код_объекта = :ObjectID"),
                  {{QStringLiteral("ObjectID"), ObjectID}});
  const bool found = !q.IsEmpty();
  q.Close();
  if (!found) throw EDatabaseError(ObjectRowGoneText(ObjectID));
}

QString ObjectRowGoneText(int32_t ObjectID) {
  return QStringLiteral("Объект с кодом %1 не найден в базе данных: он удалён, сохранить его нельзя").arg(ObjectID);
}

QString LockOwnerRowSQL(const QString& ServerType) {
  const QString columns = QStringLiteral("SELECT Наименование, Код_типа_объекта FROM Объект");
  const QString where = QStringLiteral(" WHERE Код_объекта = :OwnerID");
  // A key share lets other saves under the same owner and edits of its own
  // columns go on; only a delete of it (or a change of its key) waits.
  if (ServerType == kPostgreSQL) return columns + where + QStringLiteral(" FOR KEY SHARE");
  if (ServerType == kMSSQLServer) return columns + QStringLiteral(" WITH (HOLDLOCK, ROWLOCK)") + where;
  return columns + where + QStringLiteral(" FOR UPDATE");
}

TLockedOwner LockOwnerRow(int32_t OwnerID) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, LockOwnerRowSQL(ServerType()), {{QStringLiteral("OwnerID"), OwnerID}});
  TLockedOwner owner;
  if (q.IsEmpty()) return owner;
  owner.Found = true;
  owner.Name = q.Fields(0).AsString();
  owner.TypeID = RowObjectKind(q.Fields(1).AsInteger());
  return owner;
}

void WriteObjectNumber(int32_t ObjectID, int32_t Number) {
  ExecRows(QStringLiteral("UPDATE Objects SET Порядковый_номер = :Number \r\nWHERE Код_объекта = :ObjectID"),
                      {{QStringLiteral("Number"), Number}, {QStringLiteral("ObjectID"), ObjectID}});
}

QString VersionColumn(const QString& Alias) { return QStringLiteral("%1.Версия AS Последнее_изменение").arg(Alias); }

namespace {
// The raises of objects' versions this program made for their own item
// rows (LockObjectForOwnItems): from one version to the next, in which
// transaction.
struct TOwnRaise {
  int32_t ObjectID;
  int32_t From;
  QString Transaction;
  // The database it was made in: keys and transaction ids mean nothing in
  // another one the program connects to later (or a server's other
  // database, whose transaction ids it shares).
  QString Database;
  // The inner levels open when it was made: one of them undone undoes the
  // raise (and frees the object's row), whatever the transaction does after.
  QList<int64_t> Levels;
};
QString OwnRaisesDatabase() {
  const TADOConnection* connection = ObjectsModule().ADOConnection();
  return connection ? connection->ConnectionString() : QString();
}
QList<TOwnRaise>& OwnRaises() {
  static QList<TOwnRaise> raises;
  return raises;
}
// The raises above by object, transaction and database, so noting one is
// not a walk over every raise a long session keeps.
QSet<QString>& OwnRaisesNoted() {
  static QSet<QString> noted;
  return noted;
}
QString OwnRaiseKey(int32_t ObjectID, const QString& Transaction, const QString& Database) {
  return QString::number(ObjectID) + QLatin1Char(' ') + Transaction + QLatin1Char(' ') + Database;
}

// A raise noted inside an inner level that is undone is forgotten with it.
void ForgetRaisesOfLevel(int64_t LevelId) {
  QSet<QString>& noted = OwnRaisesNoted();
  OwnRaises().removeIf([&](const TOwnRaise& r) {
    if (!r.Levels.contains(LevelId)) return false;
    noted.remove(OwnRaiseKey(r.ObjectID, r.Transaction, r.Database));
    return true;
  });
}

// Known moved on over the raises noted as this program's own whose
// transactions committed, up to Stored when they reach it.
int32_t KnownOverOwnRaises(int32_t ObjectID, int32_t Known, int32_t Stored) {
  QList<TOwnRaise>& raises = OwnRaises();
  const QString database = OwnRaisesDatabase();
  int32_t known = Known;
  bool moved = true;
  while (known != Stored && moved) {
    moved = false;
    for (const TOwnRaise& r : raises)
      if (r.ObjectID == ObjectID && r.From == known && r.Database == database && TransactionCommitted(r.Transaction)) {
        ++known;
        moved = true;
        break;
      }
  }
  // Those behind what is stored now serve no later check.
  QSet<QString>& noted = OwnRaisesNoted();
  raises.removeIf([&](const TOwnRaise& r) {
    if (!(r.ObjectID == ObjectID && r.Database == database && r.From < Stored)) return false;
    noted.remove(OwnRaiseKey(r.ObjectID, r.Transaction, r.Database));
    return true;
  });
  return known;
}
}  // namespace

namespace {
// The object's row taken and its version raised (once a transaction): the
// version before, whether this transaction had raised it already, and what
// it holds now; false when the row is gone.
bool RaiseHeldVersion(int32_t ObjectID, TObjectVersion& held, int32_t& before, bool& raisedBefore) {
  {
    TRowsQuery q;
    TQueryGuard close{q};
    // The row as held (the latest commit, once another writer's ends), and
    // whether this transaction raised it already (the server raises once a
    // transaction): then the version before the transaction is one less,
    // and a copy saved earlier in it knows the raised one. The raise
    // stamps the transaction itself, so "Объект"'s trigger has nothing to
    // do for it (a second raise in the transaction still goes through it).
    OpenRows(q,
             QStringLiteral("WITH held AS (SELECT Версия AS v, Версия_транзакции = pg_current_xact_id() AS mine "
                            "FROM Objects WHERE Код_объекта = :ObjectID FOR NO KEY UPDATE) "
                            "UPDATE Objects SET Версия = Версия + 1, Версия_транзакции = pg_current_xact_id() FROM held "
                            "WHERE Код_объекта = :Key "
                            "RETURNING held.v, coalesce(held.mine, false), Версия, CAST(pg_current_xact_id() AS text)"),
             {{QStringLiteral("ObjectID"), ObjectID}, {QStringLiteral("Key"), ObjectID}});
    if (q.IsEmpty()) return false;
    before = q.Fields(0).AsInteger();
    raisedBefore = q.Fields(1).AsBoolean();
    held.Version = q.Fields(2).AsInteger();
    held.Transaction = q.Fields(3).AsString();
  }
  return true;
}
}  // namespace

TObjectVersion LockObjectVersion(int32_t ObjectID, int32_t Known, const QString& Name) {
  TObjectVersion held;
  int32_t before = 0;
  bool raisedBefore = false;
  if (!RaiseHeldVersion(ObjectID, held, before, raisedBefore)) throw EDatabaseError(ObjectRowGoneText(ObjectID));
  const int32_t stored = raisedBefore ? before - 1 : before;
  if (Known < 0 || Known == stored || (raisedBefore && Known == before)) return held;
  if (!OwnRaises().isEmpty() && KnownOverOwnRaises(ObjectID, Known, stored) == stored) return held;
  // Who came in between, as far as the audit says: its latest row.
  QString who;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Пользователь, Дата FROM Архив_изменений WHERE Код_записи = :ObjectID AND "
                          "Таблица = 'Объект' ORDER BY Код_изменения DESC LIMIT 1"),
           {{QStringLiteral("ObjectID"), ObjectID}});
  if (!q.IsEmpty()) {
    const QString date = q.Fields(1).IsNull()
                             ? QString()
                             : DateTimeToQDateTime(q.Fields(1).AsDateTime()).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    who = QStringLiteral(" (%1%2)").arg(q.Fields(0).AsString(), date.isEmpty() ? QString() : QStringLiteral(", ") + date);
  }
  throw EPowerObjectChanged(
      QStringLiteral("Объект \"%1\" изменён в базе данных другим пользователем%2 после того, как был прочитан. "
                     "Изменения не записаны, чтобы не затереть чужие.")
          .arg(Name, who));
}

QString OwnItemsRaiseCTE() {
  // A raise needs no look at the row before it: "Объект"'s trigger keeps
  // the version of a row this transaction raised already, so the version
  // before the transaction is always the one given back less one.
  return QStringLiteral("WITH raised AS (UPDATE Objects SET Версия = Версия + 1, Версия_транзакции = pg_current_xact_id() "
                        "WHERE Код_объекта = :ObjectID RETURNING Версия, CAST(pg_current_xact_id() AS text) AS t)");
}

bool NoteOwnItemsRaise(int32_t ObjectID, TRowsQuery& Raised) {
  if (Raised.IsEmpty()) return false;
  Raised.First();
  const int32_t Version = Raised.Fields(0).AsInteger();
  const QString Transaction = Raised.Fields(1).AsString();
  QList<TOwnRaise>& raises = OwnRaises();
  QSet<QString>& noted = OwnRaisesNoted();
  const QString database = OwnRaisesDatabase();
  const QString key = OwnRaiseKey(ObjectID, Transaction, database);
  if (noted.contains(key)) return true;
  static const bool watched = [] {
    OnInnerLevelUndone(ForgetRaisesOfLevel);
    return true;
  }();
  (void)watched;
  QList<int64_t> levels;
  if (const TNestedTransactionManager* transactions = ObjectsModule().NestedTransactionManager())
    for (int level = 2; level <= transactions->Count(); ++level) levels << transactions->LevelId(level);
  // A bound on what a long session keeps: the oldest go first.
  if (raises.size() >= 4096) {
    noted.remove(OwnRaiseKey(raises.first().ObjectID, raises.first().Transaction, raises.first().Database));
    raises.removeFirst();
  }
  raises << TOwnRaise{ObjectID, Version - 1, Transaction, database, levels};
  noted.insert(key);
  return true;
}

bool TryLockObjectForOwnItems(int32_t ObjectID) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, OwnItemsRaiseCTE() + QStringLiteral(" SELECT Версия, t FROM raised"),
           {{QStringLiteral("ObjectID"), ObjectID}});
  return NoteOwnItemsRaise(ObjectID, q);
}

void LockObjectForOwnItems(int32_t ObjectID) {
  if (!TryLockObjectForOwnItems(ObjectID)) throw EDatabaseError(ObjectRowGoneText(ObjectID));
}

void LockObjectsForOwnItems(QList<int32_t> ObjectIDs) {
  if (ServerType() != kPostgreSQL) return;
  ObjectIDs.removeIf([](int32_t ID) { return ID < 1; });
  std::sort(ObjectIDs.begin(), ObjectIDs.end());
  ObjectIDs.erase(std::unique(ObjectIDs.begin(), ObjectIDs.end()), ObjectIDs.end());
  if (ObjectIDs.size() > 1) {
    // Taken by depth then key, as every writer of many objects takes them.
    QStringList keys;
    for (const int32_t id : ObjectIDs) keys << QString::number(id);
    LockObjectRowsOf(QStringLiteral("SELECT Код_объекта FROM Objects WHERE Код_объекта IN (") +
                     keys.join(QLatin1Char(',')) + QLatin1Char(')'));
  }
  // A gone one is left to the writer's own refusal.
  for (const int32_t id : ObjectIDs) TryLockObjectForOwnItems(id);
}

bool TransactionCommitted(const QString& Transaction) {
  if (Transaction.isEmpty()) return false;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT pg_xact_status(CAST(:Transaction AS xid8)) = 'committed'"),
           {{QStringLiteral("Transaction"), Transaction}});
  return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsBoolean();
}

}  // namespace tavex
