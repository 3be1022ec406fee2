/*
 * Ties eight implementation classes to their interfaces and hands them to the class factory under
 * a class name and a Russian description. A file-local template makes the factory call for each
 * pair, so the identifier, instancing and threading arguments are given in one place. The public
 * function runs the whole list once per process, whichever caller comes first.
 */
#include "objects/switching/registration.h"

#include <mutex>

#include "objects/switching/power_commutator.h"
#include "objects/switching/power_disconnector.h"
#include "objects/switching/power_switch.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

template <class T, class I>
void RegisterSwitchingClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterSwitchingPowerClasses() {
  // Concurrent first callers wait until the list is done. If a registration throws, the flag stays
  // unset and the next call starts again from the first class.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterSwitchingClass<TPowerCommutator, IPowerCommutator>(QStringLiteral("PowerCommutator"),
                                                               QStringLiteral("Коммутационный аппарат"));
    RegisterSwitchingClass<TPowerCommonSwitch, IPowerCommonSwitch>(QStringLiteral("PowerCommonSwitch"),
                                                                   QStringLiteral("Выключатель"));
    RegisterSwitchingClass<TPowerSwitch, IPowerSwitch>(QStringLiteral("PowerSwitch"),
                                                       QStringLiteral("Выключатель (вид)"));
    RegisterSwitchingClass<TPowerDisconnector, IPowerDisconnector>(QStringLiteral("PowerDisconnector"),
                                                                   QStringLiteral("Разъединитель"));
    RegisterSwitchingClass<TPowerKnifeSwitch, IPowerKnifeSwitch>(QStringLiteral("PowerKnifeSwitch"),
                                                                 QStringLiteral("Рубильник"));
    RegisterSwitchingClass<TPowerContactor, IPowerContactor>(QStringLiteral("PowerContactor"),
                                                             QStringLiteral("Контактор"));
    RegisterSwitchingClass<TPowerSolenoidStarter, IPowerSolenoidStarter>(QStringLiteral("PowerSolenoidStarter"),
                                                                         QStringLiteral("Магнитный пускатель"));
    RegisterSwitchingClass<TPowerDisconnectorDrive, IPowerDisconnectorDrive>(QStringLiteral("PowerDisconnectorDrive"),
                                                                             QStringLiteral("Привод разъединителя"));
  });
}

}  // namespace tavex
