/*
 * Holds a building structure with its doors and, for a building, its address, and loads and saves
 * them as one unit. Open fills an object through Refresh, and edits of the structure stay in
 * memory until a save, while RemoveDoor deletes a stored door at once. Post and PostInObjectSave
 * both go through Save, which takes a State snapshot, runs PostRows inside a transaction level and
 * puts the snapshot back on failure. PostRows writes the structure before its doors and the
 * building's own row, because those are stored under its key. FStored keeps the row's values as
 * last read or written, so that a save can tell the user's changes from another user's.
 */
#include "objects/buildings/construction.h"

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// An id of 0, meaning nothing chosen, gives an empty text.
QString BuildingDictText(const char* Table, const char* KeyField, int32_t ID) {
  return SiteDictText(QString::fromUtf8(Table), QString::fromUtf8(KeyField), ID);
}

}  // namespace

bool ShowConstructionForm(IConstruction* Construction) {
  // Held for the call like any interface handed to a form.
  ComPtr<IConstruction> held(Construction);
  return false;
}

// An ID of 0 gives a new structure. An ID whose row is missing gives an object with Id() 0, so
// callers should check Id() rather than the pointer.
ComPtr<TConstruction> MakeConstruction(int32_t ID) {
  ComPtr<TConstruction> c = MakeComObject<TConstruction>();
  c->Open(ID);
  return c;
}

ComPtr<TBuilding> MakeBuilding(int32_t ID) {
  ComPtr<TBuilding> b = MakeComObject<TBuilding>();
  b->Open(ID);
  return b;
}

// ---- TConstruction ----

const TDispatchTable& TConstruction::DispatchTable() const {
  return InterfaceDispatchTable<TConstruction, IConstruction>();
}

bool TConstruction::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IConstruction::IID) {
    *obj = static_cast<IConstruction*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TConstruction::Open(int32_t ID) {
  FID = ID;
  if (ID > 0) Refresh();
}

bool TConstruction::ShowForm() { return ShowConstructionForm(this); }

QString TConstruction::ConstructionTypeString() {
  return BuildingDictText("Справочник_типов_сооружений", "Код_типа_сооружения", FConstructionTypeID);
}
QString TConstruction::RoofTypeString() {
  return BuildingDictText("Справочник_типов_кровель", "Код_типа_кровли", FRoofTypeID);
}
QString TConstruction::WallMaterialString() {
  return BuildingDictText("Справочник_стройматериалов", "Код_стройматериала", FWallMaterialID);
}
QString TConstruction::BasisTypeString() {
  return BuildingDictText("Справочник_типов_фундаментов", "Код_типа_фундамента", FBasisTypeID);
}
QString TConstruction::CrossingTypeString() {
  return BuildingDictText("Справочник_типов_перекрытий", "Код_типа_перекрытия", FCrossingTypeID);
}
QString TConstruction::WindowTypeString() {
  return BuildingDictText("Справочник_типов_окон", "Код_типа_окон", FWindowTypeID);
}

// The door takes the structure's present key, which is 0 for a structure not stored yet; PostRows
// sets the real one before the door is written. The returned door is the one in the list, so edits
// made through it go into the next save.
ComPtr<IPowerDoor> TConstruction::AddDoor() {
  ComPtr<TPowerDoor> door = MakeComObject<TPowerDoor>();
  door->SetConstructionID(FID);
  door->SetObjectID(FObjectID);
  FDoors << door;
  // Without this the next save of a stored structure would skip the door.
  FModified = true;
  return ComPtr<IPowerDoor>(door.get());
}

// An index outside the list is ignored here, whereas Doors throws for it. The door leaves the list
// last: if the delete is refused the exception passes through and the list still shows the door.
void TConstruction::RemoveDoor(int32_t Index) {
  if (Index < 0 || Index >= FDoors.size()) return;
  const int32_t id = FDoors[Index]->Id();
  // A door never stored (one whose dialog was cancelled) only leaves the
  // list, so the next save does not store it.
  if (id != 0)
    InFittingsTransaction(QStringLiteral("дверной проём не удалён"), [&] {
      // The object's row is locked before the door's row is touched, the same order as in Save.
      // Two users writing the same object then wait for each other instead of each holding a row
      // the other needs.
      LockItemObject(FObjectID, QStringLiteral("дверной проём не удалён"));
      ExecRows(QStringLiteral("DELETE FROM Дверь_строения WHERE Код_двери = :DoorID"), {{QStringLiteral("DoorID"), id}});
    });
  FDoors.removeAt(Index);
}

// Doors lock the object themselves when saved on their own, so they must name the same one as the
// structure.
void TConstruction::SetObjectID(int32_t Value) {
  FObjectID = Value;
  for (const ComPtr<TPowerDoor>& door : FDoors) door->SetObjectID(Value);
}

ComPtr<IPowerDoor> TConstruction::Doors(int32_t Index) {
  if (Index < 0 || Index >= FDoors.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return ComPtr<IPowerDoor>(FDoors[Index].get());
}

// Takes what a failed save has to put back: keys, the modified mark and the stored values, not the
// user's edits. Doors are recorded by their place in the list.
TConstruction::TState TConstruction::State() const {
  TState s;
  s.ID = FID;
  s.ObjectID = FObjectID;
  s.Modified = FModified;
  s.Stored = FStored;
  for (const ComPtr<TPowerDoor>& door : FDoors) s.Doors.push_back({door->Id(), door->ConstructionID(), door->Stored()});
  return s;
}

// The edits stay in memory so that the save can be retried. FStored must go back together with the
// keys: left at the values of the failed save, it would equal Row() and the retry would skip the
// structure's row as unchanged.
void TConstruction::Restore(const TState& Before) {
  FID = Before.ID;
  FModified = Before.Modified;
  // A new object's failed save gives its key back: so does the structure.
  SetObjectID(Before.ObjectID);
  // Doors added meanwhile are not in the state: they are left as they are.
  FStored = Before.Stored;
  for (int i = 0; i < FDoors.size() && size_t(i) < Before.Doors.size(); ++i) {
    FDoors[i]->SetID(Before.Doors[size_t(i)].ID);
    FDoors[i]->SetConstructionID(Before.Doors[size_t(i)].ConstructionID);
    FDoors[i]->SetStored(Before.Doors[size_t(i)].Stored);
  }
}

void TConstruction::Post() { Save(true); }

// Leaves out the object lock, so the caller must already have taken the object's row to keep the
// order of locks.
void TConstruction::PostInObjectSave() { Save(false); }

// Modified, State, PostRows and Restore are the building's own versions when the object is a
// building, so its address and its Buildings row share this transaction and this way back.
// AfterSave runs only once the commit has succeeded.
void TConstruction::Save(bool TakeObject) {
  if (!Modified()) return;
  TNestedTransactionManager& manager = ObjectsTransactions();
  const TState before = State();
  TTransactionLevel level(manager);
  try {
    if (TakeObject) LockItemObject(FObjectID, QStringLiteral("строительная часть не записана"));
    PostRows();
  } catch (...) {
    level.Rollback();
    Restore(before);
    throw;
  }
  try {
    // A commit can fail after every row was written, and the object would then hold keys that do
    // not exist in the database; hence the second Restore.
    level.Commit();
  } catch (...) {
    Restore(before);
    throw;
  }
  AfterSave();
}

namespace {
TFittingWords StructureWords() {
  return {QStringLiteral("строительная часть не записана"),
          QStringLiteral("Строительная часть удалена другим пользователем%1: изменения не записаны"),
          QStringLiteral("Строительная часть изменена в базе данных другим пользователем после того, как была "
                         "прочитана. Изменения не записаны, чтобы не затереть чужие."),
          QString()};
}
}  // namespace

// Names and values go by position, and FStored keeps the values alone, so the two lists must stay
// in the same order. A new column has to be added here, in TakeRow and in the full write in
// PostRows.
TFittingRow TConstruction::Row() const {
  const auto key = [](int32_t ID) { return FittingsIntOrNull(ID, ID < 1); };
  return {{QStringLiteral("TypeID"), QStringLiteral("Код_типа_кровли"), QStringLiteral("Код_материала_стен"),
           QStringLiteral("Код_типа_фундамента"), QStringLiteral("Код_типа_перекрытия"), QStringLiteral("Код_типа_окон"),
           QStringLiteral("Этажность"), QStringLiteral("Высота"), QStringLiteral("Длина"), QStringLiteral("Ширина"),
           QStringLiteral("Высотная_отметка"), QStringLiteral("Примечание")},
          {key(FConstructionTypeID), key(FRoofTypeID), key(FWallMaterialID), key(FBasisTypeID), key(FCrossingTypeID),
           key(FWindowTypeID), QVariant(FFloorCount), QVariant(FHeight), QVariant(FLength), QVariant(FWidth),
           QVariant(FElevation), FComment.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(FComment)}};
}

// Fills the value fields only and leaves the key, the doors and FStored alone, which lets PostRows
// use it on a temporary object.
void TConstruction::TakeRow(TADOQuery& Q) {
  FConstructionTypeID = SiteInt(Q, "TypeID");
  FRoofTypeID = SiteInt(Q, "Код_типа_кровли");
  FWallMaterialID = SiteInt(Q, "Код_материала_стен");
  FBasisTypeID = SiteInt(Q, "Код_типа_фундамента");
  FCrossingTypeID = SiteInt(Q, "Код_типа_перекрытия");
  FWindowTypeID = SiteInt(Q, "Код_типа_окон");
  FFloorCount = SiteInt(Q, "Этажность");
  FHeight = SiteFloat(Q, "Высота");
  FLength = SiteFloat(Q, "Длина");
  FWidth = SiteFloat(Q, "Ширина");
  FElevation = SiteFloat(Q, "Высотная_отметка");
  FComment = Q.FieldByName(QStringLiteral("Примечание")).AsString();
}

// A structure that was read or saved before is written by comparison with FStored; a new one, or
// one marked absent, is written whole. For example, the card read 0 floors and the comment "своё",
// and the user changes the comment to "правка". If another user meanwhile set 3 floors, the row
// ends with 3 and "правка"; if they changed the comment, the save is refused.
void TConstruction::PostRows() {
  const TFittingRow values = Row();
  if (FID > 0 && FStored.size() == values.Values.size()) {
    // With no edit of its own the row is not written at all, so another user's change to it stays.
    // The doors below are still posted.
    if (!SameFittingRow(FStored, values.Values))
      WriteFittingRow(QStringLiteral("Constructions"), QStringLiteral("ConstructionID"), FID, 0, StructureWords(), values,
                      FStored, [](int32_t ID) -> std::optional<QList<QVariant>> {
                        TRowsQuery q;
                        TQueryGuard close{q};
                        OpenRows(q, FittingRowSelect(QStringLiteral("Constructions"), QStringLiteral("ConstructionID"), true),
                                 {{QStringLiteral("ID"), ID}});
                        if (q.IsEmpty()) return std::nullopt;
                        // The row goes through a temporary object so that it gets the same form as
                        // FStored; a NULL column would otherwise look different from the value it
                        // is loaded as.
                        ComPtr<TConstruction> read = MakeComObject<TConstruction>();
                        read->TakeRow(q);
                        return read->Row().Values;
                      });
  } else {
    TObjModifyQuery row(QStringLiteral("Constructions"), QStringLiteral("ConstructionID"), FID);
    row.AddFKAttribute(QStringLiteral("TypeID"), FConstructionTypeID);
    row.AddFKAttribute(QStringLiteral("Код_типа_кровли"), FRoofTypeID);
    row.AddFKAttribute(QStringLiteral("Код_материала_стен"), FWallMaterialID);
    row.AddFKAttribute(QStringLiteral("Код_типа_фундамента"), FBasisTypeID);
    row.AddFKAttribute(QStringLiteral("Код_типа_перекрытия"), FCrossingTypeID);
    row.AddFKAttribute(QStringLiteral("Код_типа_окон"), FWindowTypeID);
    row.AddIntAttribute(QStringLiteral("Этажность"), FFloorCount);
    row.AddFloatAttribute(QStringLiteral("Высота"), FHeight);
    row.AddFloatAttribute(QStringLiteral("Длина"), FLength);
    row.AddFloatAttribute(QStringLiteral("Ширина"), FWidth);
    row.AddFloatAttribute(QStringLiteral("Высотная_отметка"), FElevation);
    row.AddStrAttribute(QStringLiteral("Примечание"), FComment);
    FID = row.Exec(false, true);
  }
  // These are this object's values, not a fresh read: a column another user changed shows here
  // only after Refresh.
  FStored = values.Values;
  // The structure has its key now: every door is stored under it.
  for (const ComPtr<TPowerDoor>& door : FDoors) {
    door->SetConstructionID(FID);
    door->PostRow();
  }
}

// Only the keys are cleared; the values and doors stay, so the next save inserts copies. If
// structure 7 has lost its Buildings row, the building and its doors go to key 0 and are saved
// under new keys, while row 7 and its doors remain as they were.
void TConstruction::MarkAbsent() {
  FID = 0;
  for (const ComPtr<TPowerDoor>& door : FDoors) {
    door->SetID(0);
    door->SetConstructionID(0);
  }
}

// Drops unsaved edits and doors never stored. The list is filled with new door objects, so a door
// pointer obtained earlier no longer belongs to the structure. If the row is missing, the values
// and doors held so far are kept without keys.
void TConstruction::Refresh() {
  TRowsQuery q;
  QList<int32_t> doorIDs;
  {
    TQueryGuard close{q};
    if (!OpenClassRow(q, QStringLiteral("Constructions"), QStringLiteral("ConstructionID"), FID)) {
      MarkAbsent();
      return;
    }
    TakeRow(q);
    FStored = Row().Values;

    OpenRows(q, QStringLiteral("SELECT Код_двери FROM Дверь_строения WHERE ConstructionID = :ID ORDER BY Код_двери"),
                    {{QStringLiteral("ID"), FID}});
    // The door keys are collected first and the query is closed before each door runs its own
    // load. Ordering by key makes an index mean the same door after every reload, as long as the
    // set of doors is unchanged.
    for (q.First(); !q.Eof(); q.Next()) doorIDs << q.Fields(0).AsInteger();
  }
  FDoors.clear();
  for (int32_t id : doorIDs) {
    ComPtr<TPowerDoor> door = MakeComObject<TPowerDoor>();
    door->SetID(id);
    door->SetObjectID(FObjectID);
    door->Refresh();
    FDoors << door;
  }
  FModified = false;
}

// ---- TBuilding ----

const TDispatchTable& TBuilding::DispatchTable() const {
  return InterfaceDispatchTable<TBuilding, IConstruction, IBuilding>();
}

bool TBuilding::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IBuilding::IID) {
    *obj = static_cast<IBuilding*>(this);
    return true;
  }
  return TConstruction::GetInterface(iid, obj);
}

// Counting the address here lets Save go on when the address is all that was edited.
bool TBuilding::Modified() {
  if (TConstruction::Modified()) return true;
  ComPtr<IBaseAddress> address = Address();
  return address && address->Modified();
}

TConstruction::TState TBuilding::State() const {
  TState s = TConstruction::State();
  s.Address = FAddress.State();
  return s;
}

void TBuilding::Restore(const TState& Before) {
  TConstruction::Restore(Before);
  FAddress.RestoreAfterFailedSave(Before.Address);
}

// The building has no key of its own: its BuildingID is the structure's ConstructionID, so the
// structure must be written first to set FID. A structure stored as 12 gets the Buildings row 12.
void TBuilding::PostRows() {
  TConstruction::PostRows();
  TClassRow row(QStringLiteral("Buildings"), QStringLiteral("BuildingID"), FID);
  row.FK(QStringLiteral("BuildingID"), FID);
  FAddress.PostInto(row, QStringLiteral("TBuilding.Post - ошибка добавления/модификации Адресной записи - адресный "
                                        "объект не инициализирован"));
  row.Post();
}

void TBuilding::Refresh() {
  TConstruction::Refresh();
  // The structure's Refresh has set the key to 0 if its row was missing, and then there is no
  // building row to look for.
  if (FID < 1) return;
  TRowsQuery q;
  int32_t addressID = 0;
  {
    TQueryGuard close{q};
    if (!OpenClassRow(q, QStringLiteral("Buildings"), QStringLiteral("BuildingID"), FID)) {
      // The structure's row stays as it is: the building is new from here.
      MarkAbsent();
      return;
    }
    addressID = SiteInt(q, "AddressID");
  }
  FAddress.Load(addressID);
  FModified = false;
}

}  // namespace tavex
