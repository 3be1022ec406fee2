/*
 * Keeps the ids of the devices that guard one object and changes the link through the devices
 * themselves. The link is stored in the device's row, so adding or deleting sets the protected
 * object on the device and posts it, and only then updates the list in memory. RefreshDefences
 * rebuilds that list from the table.
 */
#include "objects/protection/protected_object.h"

#include "db/module/work_module.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

int32_t TProtectedPowerObject::DefenceIDs(int32_t Index) const {
  if (Index < 0 || Index >= FDefences.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return FDefences[Index];
}

// An id without an object gives an empty pointer, while an object of another kind throws.
ComPtr<IPowerDefence> TProtectedPowerObject::DeviceByID(IPowerInfoSystem& Info, int32_t DefenceID) {
  ComPtr<IPowerObject> o = Info.ObjectByID(DefenceID);
  if (!o) return {};
  ComPtr<IPowerDefence> device = o.As<IPowerDefence>();
  if (!device)
    throw EIntfCastError(
        QStringLiteral("Объект %1 не является устройством релейной защиты (IPowerDefence)").arg(DefenceID));
  return device;
}

ComPtr<IPowerDefence> TProtectedPowerObject::Defences(IPowerInfoSystem& Info, int32_t Index) const {
  return DeviceByID(Info, DefenceIDs(Index));
}

void TProtectedPowerObject::RefreshDefences(int32_t ObjectID) {
  FDefences.clear();
  TRowsQuery q;
  // Declared after the query, so it is destroyed first and still finds the query alive, also when
  // reading throws.
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_УРЗА FROM УРЗА WHERE Код_защищаемого_объекта = :ObjectID"),
                  {{QStringLiteral("ObjectID"), ObjectID}});
  for (q.First(); !q.Eof(); q.Next()) FDefences << q.Fields(0).AsInteger();
}

void TProtectedPowerObject::AddDefence(IPowerInfoSystem& Info, int32_t ObjectID, int32_t DefenceID) {
  if (ObjectID < 1) return;
  ComPtr<IPowerDefence> device = DeviceByID(Info, DefenceID);
  if (!device) return;
  device->SetProtectedObjectID(ObjectID);
  device->Post();
  // Reached only if Post did not throw, so a failed save leaves the list as it was.
  FDefences << DefenceID;
}

bool TProtectedPowerObject::DeleteDefence(IPowerInfoSystem& Info, int32_t ObjectID, int32_t DefenceID) {
  if (ObjectID < 1) return false;
  ComPtr<IPowerDefence> device = DeviceByID(Info, DefenceID);
  if (!device || device->ProtectedObjectID() != ObjectID) return false;
  device->SetProtectedObjectID(0);
  device->Post();
  FDefences.removeOne(DefenceID);
  return true;
}

}  // namespace tavex
