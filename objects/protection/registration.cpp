/*
 * Hands the automation layer a factory for TPowerDefence, identified by a class id derived from
 * the interface id; the function's static flag makes repeated or concurrent calls register it
 * once.
 */
#include "objects/protection/registration.h"

#include <mutex>

#include "objects/protection/power_defence.h"
#include "platform/automation/factory.h"

namespace tavex {

void RegisterProtectionPowerClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterAutoObjectFactory<TPowerDefence>(CoClassID(IPowerDefence::IID), QStringLiteral("PowerDefence"),
                                             QStringLiteral("Устройство релейной защиты и автоматики"),
                                             IPowerDefence::IID, TGUID(), ciInternal, tmApartment);
  });
}

}  // namespace tavex
