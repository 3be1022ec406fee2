/*
 * Registers the factories of the five consumer classes with the automation layer, all in one go on
 * the first call. The template below gives each class the same settings, so an entry differs only
 * in its types, name and description.
 */
#include "objects/consumers/registration.h"

#include <mutex>

#include "objects/consumers/consuming_object.h"
#include "objects/consumers/power_consumer.h"
#include "objects/consumers/power_meter.h"
#include "objects/consumers/power_tariff.h"
#include "objects/consumers/supply_contract.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

template <class T, class I>
void RegisterConsumersClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterConsumersPowerClasses() {
  // Threads that arrive during the first call wait until the registration is complete. If it
  // throws, the flag stays unset and the next call runs it again.
  static std::once_flag once;
  std::call_once(once, [] {
    // In the order of the module's class list.
    RegisterConsumersClass<TPowerConsumer, IPowerConsumer>(QStringLiteral("PowerConsumer"),
                                                           QStringLiteral("Энергопринимающее устройство (ЭПУ)"));
    RegisterConsumersClass<TPowerMeter, IPowerMeter>(QStringLiteral("PowerMeter"),
                                                     QStringLiteral("Измерительный прибор"));
    RegisterConsumersClass<TPowerTariff, IPowerTariff>(
        QStringLiteral("PowerTariff"), QStringLiteral("Тариф по договору на потребление электроэнергии"));
    RegisterConsumersClass<TPowerConsumingObject, IPowerConsumingObject>(QStringLiteral("PowerConsumingObject"),
                                                                         QStringLiteral("Объект электроснабжения"));
    RegisterConsumersClass<TPowerSupplyContract, IPowerSupplyContract>(QStringLiteral("PowerSupplyContract"),
                                                                       QStringLiteral("Договор на энергопотребление"));
  });
}

}  // namespace tavex
