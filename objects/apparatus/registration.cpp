/*
 * Makes the apparatus classes known to the platform's class manager, so that they can be found by
 * class id. One public function runs a fixed list of registrations, and each entry passes through
 * a small template that derives the class id from the interface and sets what all entries have in
 * common. The only state kept here is the flag that lets the list run once; the factories
 * themselves are held by the class manager. The function has to be called before the first lookup
 * of one of these ids.
 */
#include "objects/apparatus/registration.h"

#include <mutex>

#include "objects/apparatus/additional_equipment.h"
#include "objects/apparatus/arresters.h"
#include "objects/apparatus/electric_machines.h"
#include "objects/apparatus/oil_equipment.h"
#include "objects/apparatus/power_equipment.h"
#include "objects/apparatus/power_input.h"
#include "objects/apparatus/reactors.h"
#include "objects/apparatus/rf_filter_and_fuse.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

template <class T, class I>
void RegisterApparatusClass(const QString& ClassName, const QString& Description) {
  // Internal instancing and the apartment model are fixed here for the whole list, so an entry
  // that needs other settings cannot go through this template.
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterApparatusPowerClasses() {
  static std::once_flag once;
  // A second thread that arrives during the first run waits for its end, so the whole list is
  // registered whenever the call returns. If an entry throws, the flag stays unset and the next
  // call starts again from the first entry.
  std::call_once(once, [] {
    RegisterApparatusClass<TPowerEquipment, IPowerEquipment>(QStringLiteral("PowerEquipment"),
                                                             QStringLiteral("Оборудование"));
    RegisterApparatusClass<TPowerOilCooler, IPowerOilCooler>(QStringLiteral("PowerOilCooler"),
                                                             QStringLiteral("Устройство охлаждения масла"));
    RegisterApparatusClass<TPowerOilCleaner, IPowerOilCleaner>(QStringLiteral("PowerOilCleaner"),
                                                               QStringLiteral("Маслоочистительная установка"));
    RegisterApparatusClass<TPowerInput, IPowerInput>(QStringLiteral("PowerInput"),
                                                     QStringLiteral("Ввод (масляный или монолитный)"));
    RegisterApparatusClass<TPowerAdditionalEquipment, IPowerAdditionalEquipment>(
        QStringLiteral("PowerAdditionalEquipment"), QStringLiteral("Дополнительное оборудование"));
    RegisterApparatusClass<TPowerDischarger, IPowerDischarger>(QStringLiteral("PowerDischarger"),
                                                               QStringLiteral("Разрядник"));
    // A group is a class with an interface of its own and not a variant of the single device, so
    // it needs its own entry.
    RegisterApparatusClass<TPowerDischargerGroup, IPowerDischargerGroup>(QStringLiteral("PowerDischargerGroup"),
                                                                         QStringLiteral("Группа ОПН"));
    RegisterApparatusClass<TPowerRFFilter, IPowerRFFilter>(QStringLiteral("PowerRFFilter"),
                                                           QStringLiteral("Высокочастотный заградитель"));
    RegisterApparatusClass<TPowerPreventer, IPowerPreventer>(QStringLiteral("PowerPreventer"),
                                                             QStringLiteral("Предохранитель"));
    // One entry covers the current limiting, shunt and earthing reactors. The class id therefore
    // does not tell them apart; the object's type code does.
    RegisterApparatusClass<TPowerReactor, IPowerReactor>(QStringLiteral("PowerReactor"), QStringLiteral("Реактор"));
    RegisterApparatusClass<TPowerCapacitorBank, IPowerCapacitorBank>(QStringLiteral("PowerCapacitorBank"),
                                                                     QStringLiteral("Батарея конденсаторов"));
    RegisterApparatusClass<TPowerRFFilterGroup, IPowerRFFilterGroup>(QStringLiteral("PowerRFFilterGroup"),
                                                                     QStringLiteral("Группа ВЧ-заградителей"));
    // The synchronous layer has no factory: a machine is always of a kind.
    RegisterApparatusClass<TPowerSyncGenerator, IPowerSyncGenerator>(QStringLiteral("PowerSyncGenerator"),
                                                                     QStringLiteral("Синхронный генератор"));
    RegisterApparatusClass<TPowerSyncCompensator, IPowerSyncCompensator>(QStringLiteral("PowerSyncCompensator"),
                                                                         QStringLiteral("Синхронный компенсатор"));
    RegisterApparatusClass<TPowerSyncMotor, IPowerSyncMotor>(QStringLiteral("PowerSyncMotor"),
                                                             QStringLiteral("Синхронный двигатель"));
    RegisterApparatusClass<TPowerAsyncMotor, IPowerAsyncMotor>(QStringLiteral("PowerAsyncMotor"),
                                                               QStringLiteral("Асинхронный двигатель"));
  });
}

}  // namespace tavex
