/*
 * Ties four building and substation classes to the factories that create them. One template does
 * the work for each class, taking the class id from the interface id, and a once-flag guards the
 * whole batch.
 */
#include "objects/buildings/registration.h"

#include <mutex>

#include "objects/buildings/construction.h"
#include "objects/buildings/power_construction.h"
#include "objects/buildings/power_door.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

template <class T, class I>
void RegisterPowerClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterBuildingsPowerClasses() {
  static std::once_flag once;
  // Threads that call at the same time wait here until the first has finished.
  std::call_once(once, [] {
    RegisterPowerClass<TConstruction, IConstruction>(QStringLiteral("Construction"), QStringLiteral("Сооружение"));
    RegisterPowerClass<TBuilding, IBuilding>(QStringLiteral("Building"), QStringLiteral("Здание"));
    RegisterPowerClass<TPowerDoor, IPowerDoor>(QStringLiteral("PowerDoor"), QStringLiteral("Дверной проём"));
    RegisterPowerClass<TPowerConstruction, IPowerConstruction>(
        QStringLiteral("PowerConstruction"), QStringLiteral("Строительное сооружение электрических сетей"));
  });
}

}  // namespace tavex
