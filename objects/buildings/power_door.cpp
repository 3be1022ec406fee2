/*
 * Reads and writes one door row, keeping in FStored the values last read or written so that a save
 * can tell what changed. Post saves the door on its own, while PostRow writes it inside a
 * transaction the caller already runs. Both compare values in the form Row() builds, and both
 * reread the database row through a temporary door.
 */
#include "objects/buildings/power_door.h"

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

const TDispatchTable& TPowerDoor::DispatchTable() const { return InterfaceDispatchTable<TPowerDoor, IPowerDoor>(); }

bool TPowerDoor::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDoor::IID) {
    *obj = static_cast<IPowerDoor*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

namespace {
TFittingWords DoorWords() {
  return {QStringLiteral("дверной проём не записан"),
          QStringLiteral("Дверной проём удалён другим пользователем%1: изменения не записаны"),
          QStringLiteral("Дверной проём изменён в базе данных другим пользователем после того, как был прочитан. "
                         "Изменения не записаны, чтобы не затереть чужие."),
          QStringLiteral("дверной проём мог быть сохранён")};
}
}  // namespace

// Names and values are matched by position, and FStored keeps the same order, so a new column must
// be added to both lists at the same place. An empty name becomes a null string, so clearing a
// name and never having one compare alike.
TFittingRow TPowerDoor::Row() const {
  return {{QStringLiteral("Наименование"), QStringLiteral("ConstructionID"), QStringLiteral("Ширина"),
           QStringLiteral("Высота")},
          {FName.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(FName),
           FittingsIntOrNull(FConstructionID, FConstructionID < 1), QVariant(FWidth), QVariant(FHeight)}};
}

void TPowerDoor::Post() {
  PostFittingRow(QStringLiteral("Дверь_строения"), QStringLiteral("Код_двери"), FID, FObjectID, DoorWords(), Row(),
                 FStored, FMaybeStored,
                 [this](int32_t ID) -> std::optional<QList<QVariant>> {
                   // The current row is read into a separate door because ReadRow overwrites the
                   // fields, and this door still holds the user's edits. An empty result means
                   // that the row is gone.
                   ComPtr<TPowerDoor> d = MakeComObject<TPowerDoor>();
                   d->SetID(ID);
                   d->SetObjectID(FObjectID);
                   if (!d->ReadRow(true)) return std::nullopt;
                   return d->Row().Values;
                 },
                 QStringLiteral("TPowerDoor.Post: Не удалось сохранить дверной проём! Откат транзакции вызван "
                                "следующим исключением: "));
}

void TPowerDoor::PostRow() {
  const TFittingRow row = Row();
  // Comparing needs both a key and a full set of stored values. A door with a key that was never
  // read has an empty FStored and takes the other branch, which writes all four columns.
  if (FID > 0 && FStored.size() == row.Values.size()) {
    if (SameFittingRow(FStored, row.Values)) return;
    FID = WriteFittingRow(QStringLiteral("Дверь_строения"), QStringLiteral("Код_двери"), FID, 0, DoorWords(), row,
                          FStored, [](int32_t ID) -> std::optional<QList<QVariant>> {
                            // No object id is given to this door, so ReadRow locks with 0 for the
                            // object, whose row the caller already holds.
                            ComPtr<TPowerDoor> d = MakeComObject<TPowerDoor>();
                            d->SetID(ID);
                            if (!d->ReadRow(true)) return std::nullopt;
                            return d->Row().Values;
                          });
  } else {
    TObjModifyQuery insert(QStringLiteral("Дверь_строения"), QStringLiteral("Код_двери"), FID);
    insert.AddStrAttribute(QStringLiteral("Наименование"), FName);
    insert.AddFKAttribute(QStringLiteral("ConstructionID"), FConstructionID);
    insert.AddFloatAttribute(QStringLiteral("Ширина"), FWidth);
    insert.AddFloatAttribute(QStringLiteral("Высота"), FHeight);
    FID = insert.Exec(false, true);
  }
  // Reached only when the write did not throw. A second save without edits then finds equal values
  // and returns early.
  FStored = row.Values;
}

// The fields are assigned only when a row is found; a missing row leaves them as they were.
bool TPowerDoor::ReadRow(bool Lock) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, FittingRowSelect(QStringLiteral("Дверь_строения"), QStringLiteral("Код_двери"), Lock, Lock ? FObjectID : 0),
           {{QStringLiteral("ID"), FID}});
  if (q.IsEmpty()) return false;
  FConstructionID = SiteInt(q, "ConstructionID");
  FName = q.FieldByName(QStringLiteral("Наименование")).AsString();
  FWidth = SiteFloat(q, "Ширина");
  FHeight = SiteFloat(q, "Высота");
  return true;
}

void TPowerDoor::Refresh() {
  if (!ReadRow(false)) {
    // The name and sizes stay, but without a key and stored values the next PostRow writes the
    // door as a new row.
    FID = 0;
    FStored.clear();
    return;
  }
  FStored = Row().Values;
}

}  // namespace tavex
