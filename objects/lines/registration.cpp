/*
 * Ties the interface of each net or line part to the class that implements it, one object factory
 * per pair, built at run time. RegisterLinesPowerClasses holds the list and passes a class name
 * and a Russian description to a template, which takes the class id from the interface. The list
 * runs under a once flag, so several threads or modules may call in without registering a class
 * twice.
 */
#include "objects/lines/registration.h"

#include <mutex>

#include "objects/lines/power_air_line_piece.h"
#include "objects/lines/power_air_span.h"
#include "objects/lines/power_cable.h"
#include "objects/lines/power_cable_segment.h"
#include "objects/lines/power_line.h"
#include "objects/lines/power_muff.h"
#include "objects/lines/power_net.h"
#include "objects/lines/power_portal.h"
#include "objects/lines/power_rope.h"
#include "objects/lines/power_support.h"
#include "platform/automation/factory.h"

namespace tavex {

namespace {

// T implements I. The class id is computed from I::IID alone, so a second class registered for the
// same interface would get the same id.
template <class T, class I>
void RegisterLinesClass(const QString& ClassName, const QString& Description) {
  RegisterAutoObjectFactory<T>(CoClassID(I::IID), ClassName, Description, I::IID, TGUID(), ciInternal, tmApartment);
}

}  // namespace

void RegisterLinesPowerClasses() {
  static std::once_flag once;
  // A caller arriving during the first run waits here until the list is complete. Should a
  // registration throw, the flag stays unset and the next call starts the list again from the top.
  std::call_once(once, [] {
    RegisterLinesClass<TPowerNet, IPowerNet>(QStringLiteral("PowerNet"), QStringLiteral("Электрическая сеть"));
    RegisterLinesClass<TPowerAirSpan, IPowerAirSpan>(QStringLiteral("PowerAirSpan"),
                                                     QStringLiteral("Воздушный пролет"));
    RegisterLinesClass<TPowerAirLinePiece, IPowerAirLinePiece>(QStringLiteral("PowerAirLinePiece"),
                                                               QStringLiteral("Отрезок ВЛЭП"));
    RegisterLinesClass<TPowerCableSegment, IPowerCableSegment>(QStringLiteral("PowerCableSegment"),
                                                               QStringLiteral("Отрезок кабеля"));
    RegisterLinesClass<TPowerSupport, IPowerSupport>(QStringLiteral("PowerSupport"), QStringLiteral("Опора ЛЭП"));
    RegisterLinesClass<TPowerRope, IPowerRope>(QStringLiteral("PowerRope"),
                                               QStringLiteral("Отрезок грозозащитного троса"));
    RegisterLinesClass<TPowerMuff, IPowerMuff>(QStringLiteral("PowerMuff"), QStringLiteral("Кабельная муфта"));
    RegisterLinesClass<TPowerPortal, IPowerPortal>(QStringLiteral("PowerPortal"), QStringLiteral("Портал"));
    RegisterLinesClass<TPowerLine, IPowerLine>(QStringLiteral("PowerLine"), QStringLiteral("Линия электропередачи"));
    RegisterLinesClass<TPowerCable, IPowerCable>(QStringLiteral("PowerCable"), QStringLiteral("Кабель"));
    RegisterLinesClass<TPowerCableLine, IPowerCableLine>(QStringLiteral("PowerCableLine"),
                                                         QStringLiteral("Кабельная линия"));
  });
}

}  // namespace tavex
