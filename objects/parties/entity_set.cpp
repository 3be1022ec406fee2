/*
 * Loads, edits and saves the list of parties attached to a network object. Load fills the row
 * list, which owns the records, and a second list of bare pointers to those that carry a party, so
 * the two have to change together. Edits such as AddEntity and DeleteEntity work in memory and
 * raise FModified; Post then writes the difference within one transaction level. Invalidate merely
 * raises FStale, and the next method that calls Fresh reloads before it uses the lists. FReadOnly
 * marks a list that belongs to another object, until CopyParentList turns it into an own one.
 */
#include "objects/parties/entity_set.h"

#include "objects/model/object_rows.h"

#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/keys/keys.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/parties/legal_entity.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

namespace {

// Load places this text between single quotes in its SQL, so it must not contain an apostrophe.
// AddEntity uses it too, so that new rows read the same as loaded ones.
const QString kEntityFormNotGiven = QStringLiteral("<не задано>");

// Writes the failure lines and raises again (the level goes back as its
// scope ends): a caller inside its own level learns of the failure at once.
[[noreturn]] void FailEntitySetSave(const QString& Where, const std::exception& e) {
  LogMessage(Where + QString::fromUtf8(e.what()), lpMain);
  const QString errors = ObjectsTransactions().ADOConnectionErrors();
  if (!errors.isEmpty())
    LogMessage(QStringLiteral("В данной транзакции произошли следующие ошибки:\n") + errors, lpMain);
  // Raises the exception now being handled, so this function may be called from a catch block and
  // nowhere else; without an active exception the program would terminate.
  throw;
}

}  // namespace

TPowerObjectEntitySet::~TPowerObjectEntitySet() = default;

const TDispatchTable& TPowerObjectEntitySet::DispatchTable() const {
  return InterfaceDispatchTable<TPowerObjectEntitySet, IPowerObjectEntitySet>();
}

// The cast matters: the interface is a virtual base whose address can differ from this, and a void
// pointer cannot correct that later.
bool TPowerObjectEntitySet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerObjectEntitySet::IID) {
    *obj = static_cast<IPowerObjectEntitySet*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Asks for the owner interface first, then the common set interface, then whatever TAutoObject
// answers to.
bool TPowerObjectOwnerSet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerObjectOwnerSet::IID) {
    *obj = static_cast<IPowerObjectOwnerSet*>(this);
    return true;
  }
  return TPowerObjectEntitySet::GetInterface(iid, obj);
}

bool TPowerObjectUserSet::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerObjectUserSet::IID) {
    *obj = static_cast<IPowerObjectUserSet*>(this);
    return true;
  }
  return TPowerObjectEntitySet::GetInterface(iid, obj);
}

// Index counts the rows that carry a party, unlike Row. After a load of party, empty row, party,
// Entity(1) is the second party while Row(1) is the empty row.
TPowerObjectEntitySet::TEntityRec& TPowerObjectEntitySet::Entity(int32_t Index) {
  Fresh();
  if (Index < 0 || Index >= FEntities.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return *FEntities[Index];
}

// The reference stays valid while the list grows, since each record has its own heap block; a
// reload or the deletion of that row ends it.
const TPowerObjectEntitySet::TEntityRec& TPowerObjectEntitySet::Row(int32_t Index) const {
  Fresh();
  if (Index < 0 || Index >= int32_t(FEntityRecs.size()))
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return *FEntityRecs[Index];
}

int32_t TPowerObjectEntitySet::ObjectID() const {
  if (!FPowerObject) throw Exception(QStringLiteral("Список не связан с объектом"));
  return FPowerObject->Id();
}

// Both lists go together, because FEntities points into the records that FEntityRecs owns.
void TPowerObjectEntitySet::ClearLists() {
  FEntities.clear();
  FEntityRecs.clear();
}

ComPtr<ILegalEntity> TPowerObjectEntitySet::Entities(int32_t Index) { return LoadLegalEntity(Entity(Index).EntityID); }

void TPowerObjectEntitySet::ExecStatement(const QString& Text, const QList<TSQLParameter>& Parameters) {
  TRowsQuery q;
  TQueryGuard close{q};
  q.Close();
  SetStatement(q, TSQLStatement{Text, Parameters});
  q.ExecSQL();
}

// Reads again even when the lists are not stale, which drops unsaved edits.
void TPowerObjectEntitySet::Refresh() { Load(ObjectID()); }

// Const readers may trigger the reload, hence the cast. Load lowers FStale as its last step, so a
// read that throws is tried again at the next use.
void TPowerObjectEntitySet::Fresh() const {
  if (FStale) const_cast<TPowerObjectEntitySet*>(this)->Load(ObjectID());
}

// Works in two reads: the source function names the object whose list applies to ID, then that
// object's rows are fetched together with one filler row for each unused form.
void TPowerObjectEntitySet::Load(int32_t ID) {
  ClearLists();
  FDoInherit = false;
  // The dictionary's table and column names come from this description, so the second query cannot
  // be built without it.
  const TDictInfo* found = FindDictInfo(GetTypeDictionaryID());
  if (!found)
    throw Exception(
        QStringLiteral("Нет описания справочника %1: метаданные справочников не загружены").arg(GetTypeDictionaryID()));
  const TDictInfo& dict = *found;
  const auto dialect = SQLDialect();
  const TSQLDialect& d = *dialect;
  TRowsQuery q;
  TQueryGuard close{q};
  q.Close();
  SetStatement(q, TSQLStatement{QStringLiteral("select ") + d.SQLFuncSchema + GetSourceFunctionName() +
                                    QStringLiteral("(:ID)") + d.SQLFromDual,
                                {{QStringLiteral("ID"), ID}}});
  q.Open();
  if (!q.IsEmpty() && !q.Fields(0).IsNull()) FActualObjectID = q.Fields(0).AsInteger();
  q.Close();
  // The list is editable when the object found is the one asked for. If ID is 7 and the function
  // answers 3, the rows of object 3 are shown and object 7 gets them read-only.
  FReadOnly = ID != FActualObjectID;

  // Identifiers cannot be bound as parameters, so these names are spliced into the text; the
  // object keys are bound.
  const QString t = GetTableName(), k = GetKeyFieldName(), f = GetTypeFieldName();
  const QString dt = dict.DSName, dk = dict.KeyField, dd = dict.DescField;
  // The party's name comes with its row (one read for the whole list); the
  // form's key reads 0 when not given so that the order is the same on
  // every server.
  const QStringList lines{
      QStringLiteral("select Entities.%1 as ID, Entities.LegalEntityID as EntityID, %2(Dict.%3, 0) as TypeID, "
                     "%2(Dict.%4, '%5') as TypeDesc,")
          .arg(k, d.SQLIsNull, dk, dd, kEntityFormNotGiven),
      QStringLiteral("(case when le.IsIndividual = %1 then (select Name from Individuals where IndividualID = "
                     "le.LegalEntityID) else (select Наименование from Организация where Код_организации = "
                     "le.LegalEntityID) end) as EntityName")
          .arg(d.SQLTrue),
      QStringLiteral("from %1 Entities").arg(t),
      QStringLiteral("left join %1 Dict on Dict.%2 = Entities.%3").arg(dt, dk, f),
      QStringLiteral("left join LegalEntities le on le.LegalEntityID = Entities.LegalEntityID"),
      QStringLiteral("where Entities.PowerObjectID = :ActualID"),
      // One row per form that the list does not use (the key is unique).
      QStringLiteral("union all"),
      QStringLiteral("select NULL as ID, NULL as EntityID, Dict.%1 as TypeID, Dict.%2 as TypeDesc, NULL as "
                     "EntityName")
          .arg(dk, dd),
      QStringLiteral("from %1 Dict").arg(dt),
      QStringLiteral("where"),
      QStringLiteral("not exists(select 1 from %1 Additional where Additional.%2 = Dict.%3 and "
                     "Additional.PowerObjectID = :ActualID2)")
          .arg(t, f, dk),
      QStringLiteral("Order By TypeID, ID"),
  };
  // Both halves of the union filter by the same object, so its key is bound under two names.
  SetStatement(q, TSQLStatement{
                      lines.join(u'\r'),
                      {{QStringLiteral("ActualID"), FActualObjectID}, {QStringLiteral("ActualID2"), FActualObjectID}}});
  q.Open();
  // Rows arrive sorted by form and then by key, and are kept in that order; TypeRowCount and
  // TypeInsertIndex depend on the forms ascending.
  for (q.First(); !q.Eof(); q.Next()) {
    auto rec = std::make_unique<TEntityRec>();
    // NULL becomes 0, which marks a row without a key or a party. With forms 1, 2 and 3 and a
    // single stored row of form 2, the list gets three rows, and those of forms 1 and 3 have ID
    // and EntityID 0.
    auto integer = [&](const char* name) {
      TField& field = q.FieldByName(QString::fromLatin1(name));
      return field.IsNull() ? 0 : field.AsInteger();
    };
    rec->ID = integer("ID");
    rec->EntityID = integer("EntityID");
    rec->StoredEntityID = rec->EntityID;
    rec->EntityTypeID = integer("TypeID");
    rec->EntityTypeString = q.FieldByName(QStringLiteral("TypeDesc")).AsString();
    // Filler rows stay out of FEntities, so Count and the string methods see parties alone.
    if (rec->EntityID > 0) {
      rec->EntityName = q.FieldByName(QStringLiteral("EntityName")).AsString();
      FEntities << rec.get();
    }
    // Moving the owner leaves the record where it is, so the pointer just put in FEntities remains
    // good.
    FEntityRecs.push_back(std::move(rec));
  }
  // The lists now match the database. A caller that wants the set to count as changed, such as
  // InheritParentList, has to raise the flag after the load.
  FModified = false;
  FStale = false;
}

// Stops at the first greater form, as equal forms stand together. For forms 1, 2, 2, 3 the count
// for 2 is two, and the loop ends at the 3.
int32_t TPowerObjectEntitySet::TypeRowCount(int32_t TypeID) const {
  Fresh();
  int32_t n = 0;
  for (const auto& rec : FEntityRecs) {
    if (rec->EntityTypeID > TypeID) break;
    if (rec->EntityTypeID == TypeID) ++n;
  }
  return n;
}

// Gives the index of the row after which a new row of the form belongs. For forms 1, 2, 2, 3 the
// answer for 2 is index 2, just before the 3, and for 3 it is the last index, 3.
int32_t TPowerObjectEntitySet::TypeInsertIndex(int32_t TypeID) const {
  Fresh();
  for (size_t i = 0; i < FEntityRecs.size(); ++i)
    if (FEntityRecs[i]->EntityTypeID > TypeID) return int32_t(i) - 1;
  if (!FEntityRecs.empty() && FEntityRecs.back()->EntityTypeID == TypeID) return int32_t(FEntityRecs.size()) - 1;
  return -1;
}

// Lets the button and verb handlers reuse an empty row instead of adding another one. The list
// keeps ownership of the result, which is null when the form has no empty row.
TPowerObjectEntitySet::TEntityRec* TPowerObjectEntitySet::FindEmptyRow(int32_t TypeID) const {
  Fresh();
  for (const auto& rec : FEntityRecs)
    if (rec->EntityTypeID == TypeID && rec->EntityID == 0) return rec.get();
  return nullptr;
}

// A LegalEntityID of 0 adds an empty row to be filled later; Post does not store it. An inherited
// list is left unchanged. The new row's ID stays 0, which tells Post to insert it.
void TPowerObjectEntitySet::AddEntity(int32_t LegalEntityID, int32_t EntityTypeID) {
  Fresh();
  if (FReadOnly) return;
  auto rec = std::make_unique<TEntityRec>();
  rec->EntityID = LegalEntityID;
  rec->EntityTypeID = EntityTypeID;
  if (EntityTypeID != 0) {
    TVariant value;
    GetDictFieldValue(GetTypeDictionaryID(), EntityTypeID, QStringLiteral("Description"), value);
    rec->EntityTypeString = value.IsEmpty() || value.IsNull() ? QString() : value.ToString();
  } else {
    rec->EntityTypeString = kEntityFormNotGiven;
  }
  // The name is looked up before either list is touched, so a failed lookup leaves the set as it
  // was.
  if (LegalEntityID > 0) rec->EntityName = LoadLegalEntity(LegalEntityID)->Name();
  // Taken before the move, which leaves rec null.
  TEntityRec* raw = rec.get();
  // For forms 1, 2, 2, 3 and a new row of form 2, p is 2 and the row goes in at index 3. When p is
  // the last index, appending gives the same place.
  const int32_t p = TypeInsertIndex(EntityTypeID);
  if (p < 0 || p >= int32_t(FEntityRecs.size()) - 1)
    FEntityRecs.push_back(std::move(rec));
  else
    FEntityRecs.insert(FEntityRecs.begin() + p + 1, std::move(rec));
  if (LegalEntityID > 0) FEntities << raw;
  FModified = true;
}

// Index counts the row list, not the entity list that SetEntityID and EntityIDs use.
void TPowerObjectEntitySet::DeleteEntity(int32_t Index) {
  Fresh();
  TEntityRec* rec = const_cast<TEntityRec*>(&Row(Index));
  // Must come before the erase below, or FEntities would keep a pointer to a destroyed record.
  FEntities.removeAll(rec);
  // The last row of a form is emptied and not erased, so that the form can still be filled.
  // Clearing ID also takes the stored key out of the ones Post keeps, so the database row is
  // deleted on save.
  if (TypeRowCount(rec->EntityTypeID) == 1) {
    rec->ID = 0;
    rec->EntityID = 0;
    rec->EntityName.clear();
  } else {
    FEntityRecs.erase(FEntityRecs.begin() + Index);
  }
  FModified = true;
}

// Index counts the entity list, so a row that was empty must be put there first, as SelectVerb
// does. The row keeps its ID, and Post therefore updates a stored row in place.
void TPowerObjectEntitySet::SetEntityID(int32_t Index, int32_t EntityID) {
  Fresh();
  TEntityRec& rec = Entity(Index);
  rec.EntityID = EntityID;
  rec.EntityName = EntityID > 0 ? LoadLegalEntity(EntityID)->Name() : QString();
  FModified = true;
}

// Copied records live at other addresses, so the entity list is saved as row indexes. Fresh is not
// called: a stale set is saved as stale, without a read.
TPowerObjectEntitySet::TSavedState TPowerObjectEntitySet::SaveState() const {
  TSavedState state;
  for (const auto& rec : FEntityRecs) state.Rows.push_back(*rec);
  for (const TEntityRec* rec : FEntities)
    for (size_t i = 0; i < FEntityRecs.size(); ++i)
      if (FEntityRecs[i].get() == rec) state.EntityRows.push_back(int(i));
  state.Modified = FModified;
  state.ReadOnly = FReadOnly;
  state.DoInherit = FDoInherit;
  state.ActualObjectID = FActualObjectID;
  state.Stale = FStale;
  return state;
}

// Creates new records, so record pointers obtained earlier are no longer valid. Rows have to be
// rebuilt first, because the saved indexes refer to them; indexes 2, 0 bring back the entity list
// in that same order.
void TPowerObjectEntitySet::RestoreState(const TSavedState& State) {
  ClearLists();
  for (const TEntityRec& rec : State.Rows) FEntityRecs.push_back(std::make_unique<TEntityRec>(rec));
  for (int i : State.EntityRows) FEntities << FEntityRecs[i].get();
  FModified = State.Modified;
  FReadOnly = State.ReadOnly;
  FDoInherit = State.DoInherit;
  FActualObjectID = State.ActualObjectID;
  FStale = State.Stale;
}

// Joins the names in entity-list order, for example "A; B"; the result is empty when there are no
// parties.
QString TPowerObjectEntitySet::StringList() {
  Fresh();
  QString r;
  for (const TEntityRec* rec : FEntities) {
    if (!r.isEmpty()) r += QStringLiteral("; ");
    r += rec->EntityName;
  }
  return r;
}

QString TPowerObjectEntitySet::IDsToString() {
  Fresh();
  QStringList ids;
  for (const TEntityRec* rec : FEntities) ids << QString::number(rec->EntityID);
  return ids.join(QStringLiteral(", "));
}

// The shown rows carry the keys of the other object's stored rows. Clearing them makes Post insert
// copies under this object and leave the source rows alone. An own list is not changed.
void TPowerObjectEntitySet::CopyParentList() {
  Fresh();
  if (!FReadOnly) return;
  for (auto& rec : FEntityRecs) {
    rec->ID = 0;
    rec->StoredEntityID = 0;
  }
  FReadOnly = false;
  FModified = true;
}

// Changes memory alone; the stored rows of this object and those below it are deleted by Post,
// which looks at FDoInherit.
void TPowerObjectEntitySet::InheritParentList() {
  Fresh();
  if (FReadOnly) {
    // The applicable rows are already shown, so the flag is enough, and a repeated call changes
    // nothing.
    if (!FDoInherit) {
      FDoInherit = true;
      FModified = true;
    }
    return;
  }
  // The list that applies to the owner; an object without an owner has none.
  ComPtr<IPowerObject> owner = FPowerObject ? FPowerObject->OwnerObject() : ComPtr<IPowerObject>();
  // The flags have to be set after this call, since Load resets them. If owner 3 has its own list,
  // Load(3) leaves FReadOnly false, although for this object the list is inherited.
  Load(owner ? owner->Id() : 0);
  FDoInherit = true;
  FReadOnly = true;
  FModified = true;
}

// Without WithObject the query has an extra condition that leaves ObjectID itself out and needs
// its own parameter, hence the two parameter lists.
void TPowerObjectEntitySet::LockListedObjectsBelow(int32_t ObjectID, bool WithObject) {
  // The objects whose lists go are taken before their rows, by depth then
  // key as every writer of many objects' rows takes them: a card of one of
  // them takes its object and then rewrites its list.
  LockObjectRowsOf(QStringLiteral("SELECT DISTINCT PowerObjectID FROM %1 WHERE %2PowerObjectID IN (SELECT id FROM "
                                  "%3Дерево_объекта(:TreeID, 100))")
                       .arg(GetTableName(), WithObject ? QString() : QStringLiteral("PowerObjectID <> :ID AND "),
                            SQLDialect()->SQLFuncSchema),
                   WithObject ? QList<TSQLParameter>{{QStringLiteral("TreeID"), ObjectID}}
                              : QList<TSQLParameter>{{QStringLiteral("ID"), ObjectID}, {QStringLiteral("TreeID"), ObjectID}});
}

// Writes at once and does not wait for Post. This object's own rows and its unsaved edits are not
// touched, and an object with a key below 1 is skipped.
void TPowerObjectEntitySet::InheritParentListInChildren() {
  Fresh();
  const int32_t id = ObjectID();
  if (id < 1) return;
  TTransactionLevel level(ObjectsTransactions());
  try {
    LockListedObjectsBelow(id, false);
    ExecStatement(QStringLiteral("DELETE FROM %1\rWHERE PowerObjectID <> :ID AND PowerObjectID IN\r    (SELECT id\r"
                                 "     FROM %2Дерево_объекта(:TreeID, 100))")
                      .arg(GetTableName(), SQLDialect()->SQLFuncSchema),
                  {{QStringLiteral("ID"), id}, {QStringLiteral("TreeID"), id}});
    level.Commit();
  } catch (const std::exception& e) {
    FailEntitySetSave(QStringLiteral("TPowerObjectEntitySet.InheritParentListInChildren: Не удалось сбросить "
                                     "собственные списки у дочерних объектов! Откат транзакции вызван следующим "
                                     "исключением: "),
                      e);
  }
}

// An own list is saved by deleting dropped rows, updating changed ones and inserting new ones. For
// an inherited list there is something to write only when FDoInherit is set.
void TPowerObjectEntitySet::Post() {
  if (!FModified) return;
  const int32_t id = ObjectID();
  const QString t = GetTableName(), k = GetKeyFieldName(), f = GetTypeFieldName();
  TNestedTransactionManager& manager = ObjectsTransactions();
  // Keys of new rows are kept aside until the commit: a failed save leaves
  // the rows new, so that a retry inserts them again.
  std::vector<std::pair<TEntityRec*, int32_t>> inserted;
  // Declared outside the try block so that the level is still open while the handler collects the
  // connection's errors.
  TTransactionLevel level(manager);
  try {
    if (FReadOnly) {
      if (FDoInherit) LockListedObjectsBelow(id, true);
      if (FDoInherit)
        ExecStatement(QStringLiteral("DELETE FROM %1\rWHERE PowerObjectID IN\r    (SELECT id\r"
                                     "     FROM %2Дерево_объекта(:ID, 100))")
                          .arg(t, SQLDialect()->SQLFuncSchema),
                      {{QStringLiteral("ID"), id}});
    } else {
      // Stored rows whose keys are not listed here get deleted. With 11, 12 and 13 stored and 12
      // emptied, the condition is "not in (11,13)". With nothing to keep it is left out, as an
      // empty "in" list is not valid SQL, and all the object's rows go.
      QStringList keep;
      for (const auto& rec : FEntityRecs)
        if (rec->EntityID != 0 && rec->ID != 0) keep << QString::number(rec->ID);
      ExecStatement(
          QStringLiteral("DELETE FROM %1 WHERE PowerObjectID = :ID %2")
              .arg(t, keep.isEmpty() ? QString() : QStringLiteral("and %1 not in (%2)").arg(k, keep.join(u','))),
          {{QStringLiteral("ID"), id}});
      // A row loaded with party 5 and now holding 9 is updated; one still holding 5 costs no
      // statement.
      for (const auto& rec : FEntityRecs)
        if (rec->EntityID != 0 && rec->ID != 0 && rec->EntityID != rec->StoredEntityID)
          ExecStatement(QStringLiteral("UPDATE %1\rSET LegalEntityID = :EntityID\rWHERE %2 = :RowID").arg(t, k),
                        {{QStringLiteral("EntityID"), rec->EntityID}, {QStringLiteral("RowID"), rec->ID}});
      // ID 0 means not stored yet. Form 0 is written as a typed NULL, which Load reads back as 0.
      for (const auto& rec : FEntityRecs)
        if (rec->EntityID != 0 && rec->ID == 0)
          inserted.emplace_back(
              rec.get(), InsertReturningKey(t, k, {QStringLiteral("PowerObjectID"), QStringLiteral("LegalEntityID"), f},
                                            {id, rec->EntityID,
                                             rec->EntityTypeID > 0 ? QVariant(rec->EntityTypeID)
                                                                   : QVariant(QMetaType(QMetaType::Int))},
                                            ObjectsModule().ADOConnection()));
    }
    level.Commit();
  } catch (const std::exception& e) {
    FailEntitySetSave(QStringLiteral("TPowerObjectEntitySet.Post: Не удалось сохранить список! Откат транзакции "
                                     "вызван следующим исключением: "),
                      e);
  }
  if (FReadOnly) {
    FDoInherit = false;
    return;
  }
  // Past the commit the keys are final, so the rows can take them. Recording the current parties
  // as stored makes the next save find no differences.
  for (auto& [rec, key] : inserted) rec->ID = key;
  for (auto& rec : FEntityRecs) rec->StoredEntityID = rec->ID != 0 ? rec->EntityID : 0;
  FModified = false;
}

}  // namespace tavex
