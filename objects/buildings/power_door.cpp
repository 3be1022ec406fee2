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

void TPowerDoor::Post() {
  const int32_t before = FID;
  TTransactionLevel level(ObjectsTransactions());
  try {
    LockItemObject(FObjectID, QStringLiteral("дверной проём не записан"));
    PostRow();
    level.Commit();
  } catch (...) {
    level.Rollback();
    FID = before;
    throw;
  }
}

void TPowerDoor::PostRow() {
  TObjModifyQuery row(QStringLiteral("Дверь_строения"), QStringLiteral("Код_двери"), FID);
  row.AddStrAttribute(QStringLiteral("Наименование"), FName);
  row.AddFKAttribute(QStringLiteral("ConstructionID"), FConstructionID);
  row.AddFloatAttribute(QStringLiteral("Ширина"), FWidth);
  row.AddFloatAttribute(QStringLiteral("Высота"), FHeight);
  FID = row.Exec(false, true);
}

void TPowerDoor::Refresh() {
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, QStringLiteral("Дверь_строения"), QStringLiteral("Код_двери"), FID)) {
    FID = 0;
    return;
  }
  FConstructionID = SiteInt(q, "ConstructionID");
  FName = q.FieldByName(QStringLiteral("Наименование")).AsString();
  FWidth = SiteFloat(q, "Ширина");
  FHeight = SiteFloat(q, "Высота");
}

}  // namespace tavex
