/*
 * Keeps a device type and a voltage class for a network object in its own row of РУ, next to what
 * TPowerObject keeps. PostRows writes that row and Refresh reads it back, each after the base has
 * done its part and under the same FID. Access by name or number goes through the property list,
 * where the entries of this class follow the base ones; writes made there end in the ordinary
 * setters, which raise FModified only on a real change.
 */
#include "objects/substations/power_dispatch_device.h"

#include "db/module/work_module.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/substations/site_rows.h"
#include "platform/data/dataset.h"

namespace tavex {

const TDispatchTable& TPowerDispatchDevice::DispatchTable() const {
  return InterfaceDispatchTable<TPowerDispatchDevice, IPowerObject, IPowerDispatchDevice>();
}

// With several bases, the interface part of the object can lie at another address than the object
// itself, so the cast decides which pointer the caller gets.
bool TPowerDispatchDevice::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerDispatchDevice::IID) {
    *obj = static_cast<IPowerDispatchDevice*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerDispatchDevice::SetDispatchDeviceTypeID(int32_t Value) {
  if (Value == FDispatchDeviceTypeID) return;
  FDispatchDeviceTypeID = Value;
  FModified = true;
}

QString TPowerDispatchDevice::DispatchDeviceTypeString() {
  return SiteDictText(QStringLiteral("Справочник_типов_РУ"), QStringLiteral("Код_типа_РУ"), FDispatchDeviceTypeID);
}

void TPowerDispatchDevice::SetUnomID(int32_t Value) {
  if (Value == FUnomID) return;
  FUnomID = Value;
  FModified = true;
}

QString TPowerDispatchDevice::PropertyNames(int32_t Index) {
  static const char* const kNames[kOwnPropertyCount] = {"Код_типа_РУ", "Тип_РУ", "Код_класса_напряжения"};
  // An index below the base count makes own negative and one past the list makes it 3 or more;
  // both go on to the base unchanged.
  const int32_t own = Index - kBasePropertyCount;
  if (own >= 0 && own < kOwnPropertyCount) return QString::fromUtf8(kNames[own]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerDispatchDevice::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: return TVariant(DispatchDeviceTypeID());
    case 1: return TVariant(DispatchDeviceTypeString());
    case 2: return TVariant(UnomID());
    default: return TPowerObject::Properties(TVariant(index));
  }
}

// The base is handed the resolved index, not the original name, so both levels work on the same
// number. Index kBasePropertyCount + 2 becomes 2 here and sets the voltage class.
void TPowerDispatchDevice::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - kBasePropertyCount) {
    case 0: SetDispatchDeviceTypeID(Value.ToInteger()); break;
    case 1: break;  // the type's description is read-only
    case 2: SetUnomID(Value.ToInteger()); break;
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
}

void TPowerDispatchDevice::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  TClassRow(QStringLiteral("РУ"), QStringLiteral("Код_РУ"), FID)
      .FK(QStringLiteral("Код_РУ"), FID)
      .FK(QStringLiteral("Код_типа_РУ"), FDispatchDeviceTypeID)
      .FK(QStringLiteral("Код_класса_напряжения"), FUnomID)
      .Post();
}

void TPowerDispatchDevice::Refresh() {
  TPowerObject::Refresh();
  TRowsQuery q;
  TQueryGuard close{q};
  if (!OpenClassRow(q, QStringLiteral("РУ"), QStringLiteral("Код_РУ"), FID)) {
    // Like every class with a row of its own: absent, and new on the next save.
    MarkClassRowAbsent();
    // Leaves the type and the voltage class as they were before the call and skips the reset of
    // FModified below.
    return;
  }
  FDispatchDeviceTypeID = SiteInt(q, "Код_типа_РУ");
  FUnomID = SiteInt(q, "Код_класса_напряжения");
  FModified = false;
}

}  // namespace tavex
