/*
 * Registers the automation factories of the section, cell and cell group classes.
 */
#include "objects/cells/registration.h"

#include <mutex>

#include "objects/cells/power_cell.h"
#include "objects/cells/power_section.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

// Both ids come from I, so each class needs an interface of its own: a shared one would give two
// factories the same class id.
template <class T, class I>
void RegisterCellsClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterCellsPowerClasses() {
  static std::once_flag once;
  // Concurrent first callers wait here until the registration ends; if it raises, the next call
  // runs it again.
  std::call_once(once, [] {
    RegisterCellsClass<TPowerSection, IPowerSection>(QStringLiteral("PowerSection"), QStringLiteral("Секция"));
    RegisterCellsClass<TPowerCell, IPowerCell>(QStringLiteral("PowerCell"),
                                               QStringLiteral("Ячейка, камера, присоединение"));
    RegisterCellsClass<TPowerCellGroup, IPowerCellGroup>(QStringLiteral("PowerCellGroup"),
                                                         QStringLiteral("Группа в ячейке"));
  });
}

}  // namespace tavex
