#include "objects/buildings/construction.h"

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

QString BuildingDictText(const char* Table, const char* KeyField, int32_t ID) {
  return SiteDictText(QString::fromUtf8(Table), QString::fromUtf8(KeyField), ID);
}

}  // namespace

bool ShowConstructionForm(IConstruction* Construction) {
  // Held for the call like any interface handed to a form.
  ComPtr<IConstruction> held(Construction);
  return false;
}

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

ComPtr<IPowerDoor> TConstruction::AddDoor() {
  ComPtr<TPowerDoor> door = MakeComObject<TPowerDoor>();
  door->SetConstructionID(FID);
  door->SetObjectID(FObjectID);
  FDoors << door;
  // Without this the next save of a stored structure would skip the door.
  FModified = true;
  return ComPtr<IPowerDoor>(door.get());
}

void TConstruction::RemoveDoor(int32_t Index) {
  if (Index < 0 || Index >= FDoors.size()) return;
  const int32_t id = FDoors[Index]->Id();
  // A door never stored (one whose dialog was cancelled) only leaves the
  // list, so the next save does not store it.
  if (id != 0) {
    TTransactionLevel level(ObjectsTransactions());
    LockItemObject(FObjectID, QStringLiteral("дверной проём не удалён"));
    ExecRows(QStringLiteral("DELETE FROM Дверь_строения WHERE Код_двери = :DoorID"), {{QStringLiteral("DoorID"), id}});
    level.Commit();
  }
  FDoors.removeAt(Index);
}

void TConstruction::SetObjectID(int32_t Value) {
  FObjectID = Value;
  for (const ComPtr<TPowerDoor>& door : FDoors) door->SetObjectID(Value);
}

ComPtr<IPowerDoor> TConstruction::Doors(int32_t Index) {
  if (Index < 0 || Index >= FDoors.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return ComPtr<IPowerDoor>(FDoors[Index].get());
}

TConstruction::TState TConstruction::State() const {
  TState s;
  s.ID = FID;
  s.ObjectID = FObjectID;
  s.Modified = FModified;
  for (const ComPtr<TPowerDoor>& door : FDoors) s.Doors.emplace_back(door->Id(), door->ConstructionID());
  return s;
}

void TConstruction::Restore(const TState& Before) {
  FID = Before.ID;
  FModified = Before.Modified;
  // A new object's failed save gives its key back: so does the structure.
  SetObjectID(Before.ObjectID);
  // Doors added meanwhile are not in the state: they are left as they are.
  for (int i = 0; i < FDoors.size() && size_t(i) < Before.Doors.size(); ++i) {
    FDoors[i]->SetID(Before.Doors[size_t(i)].first);
    FDoors[i]->SetConstructionID(Before.Doors[size_t(i)].second);
  }
}

void TConstruction::Post() { Save(true); }

void TConstruction::PostInObjectSave() { Save(false); }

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
    level.Commit();
  } catch (...) {
    Restore(before);
    throw;
  }
  AfterSave();
}

void TConstruction::PostRows() {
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
  // The structure has its key now: every door is stored under it.
  for (const ComPtr<TPowerDoor>& door : FDoors) {
    door->SetConstructionID(FID);
    door->PostRow();
  }
}

void TConstruction::MarkAbsent() {
  FID = 0;
  for (const ComPtr<TPowerDoor>& door : FDoors) {
    door->SetID(0);
    door->SetConstructionID(0);
  }
}

void TConstruction::Refresh() {
  TRowsQuery q;
  QList<int32_t> doorIDs;
  {
    TQueryGuard close{q};
    if (!OpenClassRow(q, QStringLiteral("Constructions"), QStringLiteral("ConstructionID"), FID)) {
      MarkAbsent();
      return;
    }
    FConstructionTypeID = SiteInt(q, "TypeID");
    FRoofTypeID = SiteInt(q, "Код_типа_кровли");
    FWallMaterialID = SiteInt(q, "Код_материала_стен");
    FBasisTypeID = SiteInt(q, "Код_типа_фундамента");
    FCrossingTypeID = SiteInt(q, "Код_типа_перекрытия");
    FWindowTypeID = SiteInt(q, "Код_типа_окон");
    FFloorCount = SiteInt(q, "Этажность");
    FHeight = SiteFloat(q, "Высота");
    FLength = SiteFloat(q, "Длина");
    FWidth = SiteFloat(q, "Ширина");
    FElevation = SiteFloat(q, "Высотная_отметка");
    FComment = q.FieldByName(QStringLiteral("Примечание")).AsString();

    OpenRows(q, QStringLiteral("SELECT Код_двери FROM Дверь_строения WHERE ConstructionID = :ID ORDER BY Код_двери"),
                    {{QStringLiteral("ID"), FID}});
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
