#include "platform/automation/guid.h"

#include <QUuid>

namespace tavex {

bool TryStringToGUID(const QString& text, TGUID& guid) {
  guid = TGUID{};
  TGUID parsed;
  if (!guid_detail::Parse(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()), parsed))
    return false;
  guid = parsed;
  return true;
}

TGUID StringToGUID(const QString& text) {
  TGUID g;
  if (!TryStringToGUID(text, g)) throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
  return g;
}

QString GUIDToString(const TGUID& g) {
  QString s = QStringLiteral("{%1-%2-%3-")
                  .arg(g.D1, 8, 16, QLatin1Char('0'))
                  .arg(g.D2, 4, 16, QLatin1Char('0'))
                  .arg(g.D3, 4, 16, QLatin1Char('0'));
  for (int i = 0; i < 8; ++i) {
    if (i == 2) s += QLatin1Char('-');
    s += QStringLiteral("%1").arg(g.D4[i], 2, 16, QLatin1Char('0'));
  }
  s += QLatin1Char('}');
  return s.toUpper();
}

TGUID CreateGUID() {
  const QUuid u = QUuid::createUuid();
  TGUID g;
  g.D1 = u.data1;
  g.D2 = u.data2;
  g.D3 = u.data3;
  for (int i = 0; i < 8; ++i) g.D4[i] = u.data4[i];
  return g;
}

}  // namespace tavex
