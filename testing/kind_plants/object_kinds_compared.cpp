// An object kind is compared, switched on, stored and printed as its type:
// each line marked "error" must not compile.
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "db/types/type_library.h"
#include "objects/model/simple_power_object.h"

namespace tavex {

struct TKindHolder {
  PowerObjectTypesConstants Type = potUnknown;
};

void Plant(PowerObjectTypesConstants Kind, const TSimplePowerObject& Object, TKindHolder Holder, QSqlQuery& Query) {
  if (Kind == 61) return;  // error
  if (Object.ObjectTypeID() == 61) return;  // error
  if (Kind >= 1 && Kind <= 10) return;  // error
  switch (Kind) {
    case 8: break;  // error
    default: break;
  }
  const std::map<PowerObjectTypesConstants, QString> names{{61, QStringLiteral("x")}};  // error
  const std::set<int32_t> kinds{potLine10, potLine6};  // error
  const int32_t typeID = Kind;  // error
  Holder.Type = 31;  // error
  Holder.Type = static_cast<int32_t>(61);  // error
  const int32_t next = Kind + 1;  // error
  for (int k = potLine1150; k <= potLine0_4; ++k) (void)k;  // error
  const QString text = QString::number(Kind);  // error
  const QString arg = QStringLiteral("%1").arg(Kind);  // error
  Query.bindValue(QStringLiteral(":t"), Kind);  // error
  const std::vector<int> listed{potSupport};  // error
  const int32_t braced{Kind};  // error
  const int64_t wide = Kind;  // error
  const QVariant data = Kind == potLine10 ? 61 : Kind;  // error
  (void)names, (void)kinds, (void)typeID, (void)next, (void)text, (void)arg, (void)listed, (void)braced, (void)wide,
      (void)data;
}

}  // namespace tavex
