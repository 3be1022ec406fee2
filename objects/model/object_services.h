#pragma once
// What a network object asks of the windows and exchanges that sit above
// the object model: the network catalogue on one object and the XML
// exchange document. The layers above fill the entries when they start; an
// object member that needs an empty entry fails with
// EPowerObjectServiceMissing naming the service.

#include <QString>
#include <functional>

#include "platform/system/exception.h"

namespace tavex {

class IPowerObject;
class TSimplePowerObject;

TAVEX_EXCEPTION(EPowerObjectServiceMissing, Exception);

struct TPowerObjectServices {
  // The network catalogue window, modal, on one object. True when the
  // window ended with the object among its roots; the simple object then
  // holds what the window changed.
  std::function<bool(TSimplePowerObject& Object)> ShowDataForm;
  // The XML exchange document of the object and its subordinate objects
  // (the object model passes true and false for the two flags); empty when
  // nothing was exported.
  std::function<QString(IPowerObject* Object, bool Flag1, bool Flag2)> ExportObjectsToXml;
};
TPowerObjectServices& PowerObjectServices();

// The entry, or EPowerObjectServiceMissing naming it.
template <class F>
const F& RequiredObjectService(const F& Entry, const char* Name) {
  if (!Entry)
    throw EPowerObjectServiceMissing(QStringLiteral("Служба \"%1\" не подключена").arg(QString::fromLatin1(Name)));
  return Entry;
}

}  // namespace tavex
