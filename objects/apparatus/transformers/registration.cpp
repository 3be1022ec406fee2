#include "objects/apparatus/transformers/registration.h"

#include <mutex>

#include "objects/apparatus/transformers/factor_regulator.h"
#include "objects/apparatus/transformers/power_transformer.h"
#include "objects/apparatus/transformers/transformer_3w.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

template <class T, class I>
void RegisterTransformerClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterTransformersPowerClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterTransformerClass<TPowerFactorRegulator, IPowerFactorRegulator>(
        QStringLiteral("PowerFactorRegulator"), QStringLiteral("Регулятор Кt трансформатора"));
    RegisterTransformerClass<TPowerTransformer2W, IPowerTransformer2W>(QStringLiteral("PowerTransformer2W"),
                                                                       QStringLiteral("Двухобмоточный трансформатор"));
    RegisterTransformerClass<TPowerTransformer3WProper, IPowerTransformer3WProper>(
        QStringLiteral("PowerTransformer3WProper"), QStringLiteral("Трехобмоточный трансформатор"));
    RegisterTransformerClass<TPowerTransformerSW, IPowerTransformerSW>(
        QStringLiteral("PowerTransformerSW"), QStringLiteral("Трансформатор с расщепленной обмоткой"));
    RegisterTransformerClass<TPowerTransformerAuto, IPowerTransformerAuto>(QStringLiteral("PowerTransformerAuto"),
                                                                           QStringLiteral("Автотрансформатор"));
    RegisterTransformerClass<TPowerLinearControl, IPowerLinearControl>(QStringLiteral("PowerLinearControl"),
                                                                       QStringLiteral("Линейный регулятор"));
  });
}

}  // namespace tavex
