// The information system's object access: the factory's members, loading by
#include "db/transactions/transaction_level.h"
// id and GUID, counts, the list of nets, and the deletion of an object with
// its whole subtree.

#include <QSet>
#include <QSqlQuery>

#include "core/log/log.h"
#include "objects/rows/row_reader.h"
#include "objects/rows/rows.h"
#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/model/object_rows.h"
#include "objects/model/power_object.h"
#include "platform/automation/handles.h"
#include "platform/data/dataset.h"
#include "platform/host/interfaces.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_object_factory.h"

namespace tavex {

namespace {


// The hourglass while a deletion runs; the previous cursor comes back however
// the deletion ends.
struct THourGlass {
  THourGlass() { ui::UiService().SetBusyCursor(true); }
  ~THourGlass() { ui::UiService().SetBusyCursor(false); }
};

// Deep enough for any real network; a cycle of owners cannot loop forever.
constexpr int kSubtreeDepth = 10000;

// The codes of a type or of a chooser group, as the windows that choose take them.
QList<int32_t> GroupCodes(TChooserTypes TypeOrGroup) {
  QList<int32_t> codes;
  for (PowerObjectTypesConstants kind : ObjectTypeGroupCodes(TypeOrGroup))
    codes << ObjectKindNumber(kind);
  return codes;
}

QString Subtree(const QString& Columns, const QString& Condition = QString()) {
  const auto dialect = SQLDialect();
  QString text = QStringLiteral("SELECT ") + Columns + QStringLiteral(" FROM ") + dialect->SQLFuncSchema +
                 QStringLiteral("Дерево_объекта(:ObjectID, %1) t").arg(kSubtreeDepth);
  if (!Condition.isEmpty()) text += QStringLiteral(" WHERE ") + Condition;
  return text;
}

}  // namespace

// The automation interface's number: one no kind has fails the call naming
// it; a kind without a class of its own makes nothing, as before.
ComPtr<IPowerObject> TPowerInfoSystem::AddObject(int32_t ObjectTypeID) {
  const std::optional<PowerObjectTypesConstants> kind = StoredObjectKind(ObjectTypeID);
  if (!kind) throw Exception(QStringLiteral("Объект не создан: ") + UnknownObjectKindText(ObjectTypeID));
  return CreatePowerObject(this, *kind);
}

ComPtr<IPowerObject> TPowerInfoSystem::ObjectByID(int32_t ObjectID) {
  TRowsQuery q;
  PowerObjectTypesConstants type = potUnknown;
  {
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = :ObjectID"),
                    {{QStringLiteral("ObjectID"), ObjectID}});
    if (q.IsEmpty()) return {};
    type = RowObjectKind(q.Fields(0).AsInteger());
  }
  ComPtr<IPowerObject> object = CreateLoadedPowerObject(this, type);
  object->AssignID(ObjectID);
  object->Refresh();
  return object;
}

ComPtr<IPowerObject> TPowerInfoSystem::ObjectByGUID(const QString& ObjectGUID) {
  if (!IsGUIDString(ObjectGUID)) return {};
  try {
    TRowsQuery q;
    int32_t id = 0;
    PowerObjectTypesConstants type = potUnknown;
    {
      TQueryGuard close{q};
      OpenRows(q,
                      QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект \r\nWHERE GUID = :GUID "
                                     "ORDER BY Код_объекта"),
                      {{QStringLiteral("GUID"), ObjectGUID}});
      if (q.IsEmpty()) return {};
      id = q.Fields(0).AsInteger();
      type = RowObjectKind(q.Fields(1).AsInteger());
    }
    ComPtr<IPowerObject> object = CreateLoadedPowerObject(this, type);
    object->AssignID(id);
    object->Refresh();
    return object;
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре PowerInfoSystem.ObjectByGUID[%3])")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message(), ObjectGUID),
               lpMain);
    throw;
  }
}

int32_t TPowerInfoSystem::ObjectsCount(int32_t ObjectTypeID) {
  TRowsQuery q;
  TQueryGuard close{q};
  if (ObjectTypeID <= 0)
    OpenRows(q, QStringLiteral("SELECT Count(Код_объекта) AS Field1 FROM Объект"));
  else
    OpenRows(q, QStringLiteral("SELECT Count(Код_объекта) AS Field1 FROM Объект WHERE Код_типа_объекта=:TypeID"),
                    {{QStringLiteral("TypeID"), ObjectTypeID}});
  return q.Fields(0).AsInteger();
}

void TPowerInfoSystem::RefreshNets() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Объект WHERE Код_типа_объекта=") +
                  QString::number(ObjectKindNumber(potPowerNet)) + QStringLiteral(" ORDER BY Код_объекта"));
  std::vector<int32_t> nets;
  for (q.First(); !q.Eof(); q.Next()) nets.push_back(q.Fields(0).AsInteger());
  if (!FNets) FNets = std::make_unique<std::vector<int32_t>>();
  *FNets = std::move(nets);
}

int32_t TPowerInfoSystem::NetIDs(int32_t Index) {
  const int32_t count = FNets ? int32_t(FNets->size()) : 0;
  if (Index < 0 || Index >= count)
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return (*FNets)[size_t(Index)];
}

ComPtr<IPowerObject> TPowerInfoSystem::Nets(int32_t Index) { return ObjectByID(NetIDs(Index)); }

bool TPowerInfoSystem::DeleteObject(int32_t ObjectID, bool SilentMode) {
  return InternalDeleteObject(ObjectID, SilentMode);
}

namespace {
// The deletion confirmation of the dictionaries' dialogs on the loaded object.
bool ConfirmObjectDeletion(TPowerInfoSystem& Info, int32_t ObjectID) {
  ComPtr<IPowerObject> object = Info.ObjectByID(ObjectID);
  return DictionaryWindows().ConfirmDeletion(object.get());
}
}  // namespace

// The object's own row decides, not its loaded kind: an object whose kind
// row is missing can still be deleted.
bool TPowerInfoSystem::InternalDeleteObject(int32_t ObjectID, bool SilentMode) {
  LogMessage(QStringLiteral(">>>InternalDeleteObject"), lpMain);
  bool result = false;
  QString what;  // the object as the log names it
  try {
    THourGlass cursor;
    int32_t ownerID = 0, number = 0;
    PowerObjectTypesConstants type = potUnknown;
    QString name;
    bool found = false;
    {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q,
                      QStringLiteral("SELECT Код_объекта_владельца, Порядковый_номер, Код_типа_объекта, Наименование "
                                     "FROM Objects WHERE Код_объекта = :ObjectID"),
                      {{QStringLiteral("ObjectID"), ObjectID}});
      if (!q.IsEmpty()) {
        found = true;
        ownerID = q.Fields(0).AsInteger();
        number = q.Fields(1).AsInteger();
        type = RowObjectKind(q.Fields(2).AsInteger());
        name = q.Fields(3).AsString();
        what = QStringLiteral("\"%1\" (код %2, тип %3)")
                   .arg(q.Fields(3).AsString())
                   .arg(ObjectID)
                   .arg(ObjectKindNumber(type));
      }
    }
    if (!found || !FindPowerObjectClass(type)) {
      result = true;
    } else if (SilentMode || ConfirmObjectDeletion(*this, ObjectID)) {
      // The subtree's rows, the audit rows and the renumbering stand or fall
      // together.
      // The owner and number as the locked row holds them: another user
      // may have moved or renumbered the object since it was read above.
      TTransactionLevel level(ObjectsTransactions());
      try {
        if (DeleteObjectRows(ObjectID, ownerID, number, type) && ownerID > 0 && ownerID != ObjectID)
          RenumberLeftSiblings(ownerID, type, number);
        level.Commit();
      } catch (const std::exception& e) {
        // Rows another user's transaction held: said so, in the user's words.
        if (!IsLockTimeout(e) && !IsDeadlock(e)) throw;
        level.Rollback();
        const QString notDone = QStringLiteral("Объект \"%1\" не удалён").arg(name);
        throw ERowsLocked(IsDeadlock(e) ? DeadlockText(notDone) : LockTimeoutText(notDone));
      }
      LogMessage(QStringLiteral("Объект %1 удален со всеми подчиненными").arg(what), lpMain);
      result = true;
    } else {
      LogMessage(QStringLiteral("Удаление объекта %1 отменено пользователем").arg(what), lpMain);
    }
  } catch (const Exception& e) {
    const QString text = QStringLiteral("Ошибка при удалении объекта: %1 (%2)")
                             .arg(e.Message(), QString::fromLatin1(e.ClassName()));
    LogMessage(QStringLiteral("Удаление объекта %1 не выполнено")
                   .arg(what.isEmpty() ? QStringLiteral("(код %1)").arg(ObjectID) : what),
               lpMain);
    LogMessage(QStringLiteral("InternalDeleteObject: ") + text, lpMain);
    // The exception's class is for the log; the user reads what failed.
    if (!SilentMode) ui::ShowError(QStringLiteral("Ошибка при удалении объекта: %1").arg(e.Message()));
    throw;
  }
  LogMessage(QStringLiteral("<<<InternalDeleteObject"), lpMain);
  return result;
}

namespace {
// Keys as a PostgreSQL array text bound as one parameter: digits and commas.
QString KeyArray(const QList<int32_t>& Keys) {
  QString text = QStringLiteral("{");
  for (qsizetype i = 0; i < Keys.size(); ++i) {
    if (i) text += u',';
    text += QString::number(Keys[i]);
  }
  return text + u'}';
}

const QString kKeyList = QStringLiteral("CAST(:Ids AS integer[])");

// The subtree as it stands now, its root first.
QList<int32_t> ReadSubtree(int32_t ObjectID, QList<int32_t>* Supports) {
  QList<int32_t> ids;
  if (Supports) Supports->clear();
  ReadRows(Subtree(QStringLiteral("t.id, t.objtype")) + QStringLiteral(" ORDER BY t.lev, t.id"),
           {{QStringLiteral("ObjectID"), ObjectID}}, [&](const QSqlQuery& Row) {
             ids << Row.value(0).toInt();
             if (Supports && RowObjectKind(Row.value(1).toInt()) == potSupport) *Supports << ids.back();
           });
  return ids;
}

// The rows that hang on the subtree's objects go with them, each with the
// audit row its own delete writes: defects with their causes, measures with
// their values, works (a sub-work of an object outside the subtree stays,
// without its owner work, as a work's delete leaves it, and gets the audit
// row of that change), line fittings, insulators and buses. The rows
// themselves go by the keys of 064 as the objects' rows are deleted; causes
// and values have no key of their object and go here. A fixed few statements, however
// many rows.
void DeleteItemRows(TRowsQuery& q, const QString& In, const QList<TSQLParameter>& All) {
  WriteAuditRows(QStringLiteral("Неисправность - удаление!"),
                 QStringLiteral("SELECT Код_неисправности AS id FROM Неисправность WHERE Код_объекта") + In, All);
  ExecRows(q,
           QStringLiteral("DELETE FROM Причина_неисправности WHERE Код_неисправности IN (SELECT Код_неисправности "
                          "FROM Неисправность WHERE Код_объекта") +
               In + u')',
           All);
  WriteAuditRows(QStringLiteral("Измерение - удаление!"),
                 QStringLiteral("SELECT Код_измерения AS id FROM Измерение WHERE Код_объекта") + In, All);
  ExecRows(q,
           QStringLiteral("DELETE FROM Значения_измерений WHERE Код_измерения IN (SELECT Код_измерения FROM Измерение "
                          "WHERE Код_объекта") +
               In + u')',
           All);
  WriteAuditRows(QStringLiteral("Работа"),
                 QStringLiteral("SELECT Код_работы AS id FROM Работа WHERE Код_работы_владельца IN (SELECT Код_работы "
                                "FROM Работа WHERE Код_объекта") +
                     In + QStringLiteral(") AND (Код_объекта IS NULL OR NOT Код_объекта") + In + u')',
                 All);
  WriteAuditRows(QStringLiteral("Работа - удаление!"),
                 QStringLiteral("SELECT Код_работы AS id FROM Работа WHERE Код_объекта") + In, All);
}
}  // namespace

// The subtree is read once and locked, and that one list serves every
// statement: OwnerID (as read before) and the root's row are locked first, so an insert or a move under it
// (which takes a key-share lock of its new owner) waits; each deeper row is
// locked as the walk finds it, and the walk is read again until it finds no
// row it has not locked, so a child added just before its owner was locked
// goes with the rest. One statement per table, however large the subtree.
bool TPowerInfoSystem::DeleteObjectRows(int32_t ObjectID, int32_t& OwnerID, int32_t& Number, PowerObjectTypesConstants& TypeID) {
  // The owner first, as a save numbering its children locks it, then the root.
  if (OwnerID != ObjectID) LockObjectRows({OwnerID});
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Код_объекта_владельца, Порядковый_номер, Код_типа_объекта FROM Objects "
                            "WHERE Код_объекта = :ObjectID FOR UPDATE"),
             {{QStringLiteral("ObjectID"), ObjectID}});
    // Deleted by another user meanwhile: nothing is left to delete.
    if (q.IsEmpty()) return false;
    OwnerID = q.Fields(0).AsInteger();
    Number = q.Fields(1).AsInteger();
    TypeID = RowObjectKind(q.Fields(2).AsInteger());
  }
  QSet<int32_t> locked{ObjectID};
  QList<int32_t> supports;
  QList<int32_t> ids = ReadSubtree(ObjectID, &supports);
  for (;;) {
    QList<int32_t> fresh;
    for (int32_t id : ids)
      if (!locked.contains(id)) fresh << id;
    if (fresh.isEmpty()) break;
    // Top down, as the walk found them: a save locks an owner before the
    // object it writes, so the two never wait for each other in a circle.
    ReadRows(QStringLiteral("SELECT o.Код_объекта FROM unnest(") + kKeyList +
                 QStringLiteral(") WITH ORDINALITY k(id, n) JOIN Objects o ON o.Код_объекта = k.id "
                                "ORDER BY k.n FOR UPDATE OF o"),
             {{QStringLiteral("Ids"), KeyArray(fresh)}}, [](const QSqlQuery&) {});
    for (int32_t id : fresh) locked.insert(id);
    ids = ReadSubtree(ObjectID, &supports);
  }
  TRowsQuery q;
  TQueryGuard close{q};
  const QList<TSQLParameter> all{{QStringLiteral("Ids"), KeyArray(ids)}};
  const QList<TSQLParameter> onlySupports{{QStringLiteral("Ids"), KeyArray(supports)}};
  const QString in = QStringLiteral(" = ANY (") + kKeyList + u')';
  // The spans and protection devices outside the subtree whose links are
  // cleared get an audit row each: a card open on one is then refused as
  // changed rather than writing a deleted key back.
  const QList<TSQLParameter> linked{{QStringLiteral("Ids"), KeyArray(supports)}, {QStringLiteral("Gone"), KeyArray(ids)}};
  const QString kept = QStringLiteral(" = ANY (CAST(:Gone AS integer[])))");
  // Those objects outside the subtree (and the other ends of its links,
  // whose versions the server raises with the links' rows) are taken
  // before any of their rows changes, by depth then key as every writer of
  // many objects takes them.
  {
    const QString gone = QStringLiteral(" = ANY (CAST(:Gone AS integer[]))");
    LockObjectRowsOf(QStringLiteral("SELECT Код_пролета FROM Пролет WHERE (Код_опоры_1") + in + QStringLiteral(" OR Код_опоры_2") +
                         in + QStringLiteral(") AND NOT (Код_пролета") + gone +
                         QStringLiteral(") UNION SELECT Код_УРЗА FROM УРЗА WHERE Код_защищаемого_объекта") + gone +
                         QStringLiteral(" AND NOT (Код_УРЗА") + gone +
                         QStringLiteral(") UNION SELECT CASE WHEN Код_объекта_1") + gone +
                         QStringLiteral(" THEN Код_объекта_2 ELSE Код_объекта_1 END FROM Связи WHERE (Код_объекта_1") +
                         gone + QStringLiteral(" OR Код_объекта_2") + gone + QStringLiteral(") AND NOT (Код_объекта_1") +
                         gone + QStringLiteral(" AND Код_объекта_2") + gone + QStringLiteral(")"),
                     linked);
  }
  if (!supports.isEmpty())
    WriteAuditRows(QStringLiteral("Объект"),
                   QStringLiteral("SELECT Код_пролета AS id FROM Пролет WHERE (Код_опоры_1") + in +
                       QStringLiteral(" OR Код_опоры_2") + in + QStringLiteral(") AND NOT (Код_пролета") + kept,
                   linked);
  WriteAuditRows(QStringLiteral("Объект"),
                 QStringLiteral("SELECT Код_УРЗА AS id FROM УРЗА WHERE Код_защищаемого_объекта") + in +
                     QStringLiteral(" AND NOT (Код_УРЗА") + kept,
                 {{QStringLiteral("Ids"), KeyArray(ids)}, {QStringLiteral("Gone"), KeyArray(ids)}});
  if (!supports.isEmpty()) {
    ExecRows(q, QStringLiteral("UPDATE Пролет SET Код_опоры_1 = NULL WHERE Код_опоры_1") + in, onlySupports);
    ExecRows(q, QStringLiteral("UPDATE Пролет SET Код_опоры_2 = NULL WHERE Код_опоры_2") + in, onlySupports);
  }
  ExecRows(q, QStringLiteral("DELETE FROM Связи WHERE Код_объекта_1") + in + QStringLiteral(" OR Код_объекта_2") + in,
           all);
  ExecRows(q, QStringLiteral("UPDATE УРЗА SET Код_защищаемого_объекта = NULL WHERE Код_защищаемого_объекта") + in, all);
  WriteAuditRows(QStringLiteral("Объект - удаление!"), QStringLiteral("SELECT unnest(") + kKeyList + QStringLiteral(") AS id"),
                 all);
  ExecRows(q, QStringLiteral("DELETE FROM История_изменения_владельца WHERE Код_бывшего_владельца") + in, all);
  DeleteItemRows(q, in, all);
  ExecRows(q, QStringLiteral("DELETE FROM Objects WHERE Код_объекта") + in, all);
  return true;
}

// ---- Choosers ----

int32_t TPowerInfoSystem::SelectObjectID(TChooserTypes ObjectTypeID, const QString& DlgTitle) {
  return SelectObjectIDPos(ObjectTypeID, DlgTitle, nullptr, 0);
}

// The exclude list crosses as a handle of a list of object ids (0: none); a
// handle of anything else is refused before the window opens.
int32_t TPowerInfoSystem::SelectObjectIDPos(TChooserTypes ObjectTypeID, const QString& DlgTitle,
                                            IPowerObject* PositioningObject, TAutomationHandle ExcludeList) {
  QList<int32_t> exclude;
  if (ExcludeList) exclude = *AutomationHandles().Find<QList<int32_t>>(uint32_t(ExcludeList));
  QList<int32_t> types{-1};
  types += GroupCodes(ObjectTypeID);
  return CatalogueWindows().SelectObjectByTypes(types, DlgTitle, exclude, PositioningObject);
}

int32_t TPowerInfoSystem::SelectObjectIDInvent(TChooserTypes ObjectTypeID) {
  return InventoryWindows().SelectInventObject(GroupCodes(ObjectTypeID));
}

PowerObjectTypesConstants TPowerInfoSystem::SelectObjectTypeID() {
  return CatalogueWindows().SelectObjectTypeCode();
}

int32_t TPowerInfoSystem::SelectDictValue(PowerDictionaryConstants DictType, const QString& DlgTitle) {
  LogMessage(QStringLiteral(">>>TPowerInfoSystem.SelectDictValue"), lpMain);
  const int32_t result = DictionaryWindows().SelectDictValue(
      int32_t(DictType), DlgTitle.isEmpty() ? QStringLiteral("Выбор значения") : DlgTitle);
  LogMessage(QStringLiteral("<<<TPowerInfoSystem.SelectDictValue"), lpMain);
  return result;
}

bool TPowerInfoSystem::FindOnMap(const TVariant& MapEditor, PowerObjectTypesConstants ObjectType,
                                 const QString& /*ObjectName*/) {
  ComPtr<host::IMapEditor> editor;
  try {
    if (!MapEditor.IsEmpty() && !MapEditor.IsParamNotFound()) {
      editor = MapEditor.ToUnknown().As<host::IMapEditor>();
      if (editor)
        if (ComPtr<host::IProjectMap> item = editor->ProjectMap())
          if (ComPtr<host::IProject> project = item->Project()) FGISProject = project;
    }
  } catch (const Exception&) {
    // Not a map window: the active one of the project is used.
    editor.reset();
  }
  if (!FGISProject && !editor) return false;
  if (!editor)
    if (ComPtr<host::IApplication> application = FGISProject->Application()) editor = application->ActiveMapEditor();
  CurrentMapEditor = editor;
  return InventoryWindows().ShowFindOnMap(this, editor.get(), ObjectType, 0);
}

}  // namespace tavex
