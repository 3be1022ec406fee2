#include "objects/model/registration.h"

#include <mutex>

#include "objects/model/documents.h"
#include "objects/model/power_object.h"
#include "objects/model/power_trash_can.h"
#include "objects/parties/addresses.h"
#include "objects/parties/entity_set.h"
#include "objects/parties/legal_entity.h"
#include "objects/works/power_defect.h"
#include "objects/works/power_measure.h"
#include "objects/works/power_work.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

template <class T, class I>
void RegisterPowerClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterPowerObjectClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterPowerClass<TPowerObject, IPowerObject>(QStringLiteral("PowerObject"),
                                                   QStringLiteral("Объект электрических сетей"));
    RegisterPowerClass<TPowerDocument, IPowerDocument>(QStringLiteral("PowerDocument"), QStringLiteral("Документ OLE"));
    RegisterPowerClass<TPowerDocumentSet, IPowerDocumentSet>(QStringLiteral("PowerDocumentSet"),
                                                             QStringLiteral("Набор документов"));
    RegisterPowerClass<TPowerTrashCan, IPowerTrashCan>(QStringLiteral("PowerTrashCan"), QStringLiteral("Корзина"));
    // The entity set itself is abstract: its two kinds are made.
    RegisterPowerClass<TPowerObjectOwnerSet, IPowerObjectOwnerSet>(QStringLiteral("PowerObjectOwnerSet"),
                                                                   QStringLiteral("Список владельцев объекта"));
    RegisterPowerClass<TPowerObjectUserSet, IPowerObjectUserSet>(
        QStringLiteral("PowerObjectUserSet"), QStringLiteral("Список осуществляющих действия на объекте"));
    RegisterPowerClass<TLegalEntity, ILegalEntity>(QStringLiteral("LegalEntity"),
                                                   QStringLiteral("Юридическое или физическое лицо"));
    RegisterPowerClass<TPowerWork, IPowerWork>(QStringLiteral("PowerWork"), QStringLiteral("Работа"));
    RegisterPowerClass<TPowerDefect, IPowerDefect>(QStringLiteral("PowerDefect"),
                                                   QStringLiteral("Неисправность/дефект"));
    RegisterPowerClass<TPowerMeasure, IPowerMeasure>(QStringLiteral("PowerMeasure"),
                                                     QStringLiteral("Измерение/оценка"));
    RegisterPowerClass<TBaseAddress, IBaseAddress>(QStringLiteral("BaseAddress"),
                                                   QStringLiteral("Базовый адресный объект"));
    RegisterPowerClass<TExtraAddress, IExtraAddress>(QStringLiteral("ExtraAddress"),
                                                     QStringLiteral("Доп. часть адреса"));
    RegisterPowerClass<TAddress, IAddress>(QStringLiteral("Address"), QStringLiteral("Адресный объект"));
  });
}

}  // namespace tavex
