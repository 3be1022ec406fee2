/*
 * Makes the four instrument classes creatable through automation by registering one class factory
 * for each. The public function runs the registrations once, and each goes through a shared
 * template that pairs a class with its main interface.
 */
#include "objects/apparatus/instrument/registration.h"

#include <mutex>

#include "objects/apparatus/instrument/current_transformer.h"
#include "objects/apparatus/instrument/voltage_transformer.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

// The class id is derived from the interface's IID, so two classes registered with the same
// interface would share one id.
template <class T, class I>
void RegisterInstrumentClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterInstrumentPowerClasses() {
  static std::once_flag once;
  // Later or concurrent calls register nothing more, and they return only when the first has
  // finished.
  std::call_once(once, [] {
    RegisterInstrumentClass<TPowerCurrentTransformer, IPowerCurrentTransformer>(
        QStringLiteral("PowerCurrentTransformer"), QStringLiteral("Трансформатор тока"));
    RegisterInstrumentClass<TPowerCurrentTransGroup, IPowerCurrentTransGroup>(
        QStringLiteral("PowerCurrentTransGroup"), QStringLiteral("Группа трансформаторов тока"));
    RegisterInstrumentClass<TPowerVoltageTransformer, IPowerVoltageTransformer>(
        QStringLiteral("PowerVoltageTransformer"), QStringLiteral("Трансформатор напряжения"));
    RegisterInstrumentClass<TPowerVoltageTransGroup, IPowerVoltageTransGroup>(
        QStringLiteral("PowerVoltageTransGroup"), QStringLiteral("Группа трансформаторов напряжения"));
  });
}

}  // namespace tavex
