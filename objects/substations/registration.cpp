/*
 * Makes the five site classes known to the automation layer, each under a class id computed from
 * its interface id. One template does the registering, so the classes differ only in type,
 * interface, name and description.
 */
#include "objects/substations/registration.h"

#include <mutex>

#include "objects/substations/power_dispatch_device.h"
#include "objects/substations/power_grounding_mat.h"
#include "objects/substations/power_substation.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

// Nothing in this template ties T to I, so each call has to pair a class with the interface it
// implements.
template <class T, class I>
void RegisterPowerClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterSubstationsPowerClasses() {
  static std::once_flag once;
  // Threads that arrive during the first call wait for it to finish. If a registration throws, the
  // flag stays unset and the next call starts again from the first class.
  std::call_once(once, [] {
    RegisterPowerClass<TPowerSubStation, IPowerSubStation>(QStringLiteral("PowerSubStation"),
                                                           QStringLiteral("Подстанция"));
    RegisterPowerClass<TPowerStorage, IPowerStorage>(QStringLiteral("PowerStorage"), QStringLiteral("Склад"));
    RegisterPowerClass<TPowerStation, IPowerStation>(QStringLiteral("PowerStation"),
                                                     QStringLiteral("Генерирующая станция"));
    RegisterPowerClass<TPowerDispatchDevice, IPowerDispatchDevice>(QStringLiteral("PowerDispatchDevice"),
                                                                   QStringLiteral("Распределительное устройство"));
    RegisterPowerClass<TPowerGroundingMat, IPowerGroundingMat>(QStringLiteral("PowerGroundingMat"),
                                                               QStringLiteral("Контур заземления"));
  });
}

}  // namespace tavex
