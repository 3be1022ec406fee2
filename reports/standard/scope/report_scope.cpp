#include "reports/standard/scope/report_scope.h"

#include <QStringList>

#include "db/dialect/dialect.h"

namespace tavex {

QList<int32_t> ParseIdList(const QString& Text) {
  QString body = Text.trimmed();
  if (body.startsWith(u'(') && body.endsWith(u')')) body = body.mid(1, body.size() - 2).trimmed();
  QList<int32_t> ids;
  if (body.isEmpty()) return ids;
  for (const QString& part : body.split(u',')) {
    const QString digits = part.trimmed();
    bool ok = !digits.isEmpty();
    for (QChar c : digits) ok = ok && c.isDigit() && c.unicode() < 128;
    const qlonglong id = ok ? digits.toLongLong(&ok) : 0;
    if (!ok || id > INT32_MAX)
      throw EReportScopeError(QStringLiteral("Недопустимый список кодов объектов: \"%1\"").arg(Text));
    ids << static_cast<int32_t>(id);
  }
  return ids;
}

QString IdListText(const QList<int32_t>& Ids) {
  QStringList parts;
  for (int32_t id : Ids) parts << QString::number(id);
  return parts.join(u',');
}

QString ObjectListText(const QList<int32_t>& Ids) { return u'(' + IdListText(Ids) + u')'; }

QString ScopeCondition(const TReportScope& Scope, const QString& KeyColumn, bool KeyAlternative) {
  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  if (!Scope.Objects.isEmpty()) {
    const QString list = ObjectListText(Scope.Objects);
    const QString exists = QStringLiteral("EXISTS(SELECT 1 FROM Объект WHERE Объект.Код_объекта in ") + list +
                           QStringLiteral("\r  AND ") + prefix + QStringLiteral("BelongsToObj(") + KeyColumn +
                           QStringLiteral(", Объект.Код_объекта) = ") + yes + u')';
    return KeyAlternative ? QStringLiteral("WHERE ") + KeyColumn + QStringLiteral(" in ") + list +
                                QStringLiteral(" OR \r  ") + exists
                          : QStringLiteral("WHERE ") + exists;
  }
  if (Scope.SubstationID > 0)
    return QStringLiteral("WHERE ") + prefix + QStringLiteral("GetObjectSubstationID(") + KeyColumn +
           QStringLiteral(") = ") + QString::number(Scope.SubstationID);
  QString condition;
  auto add = [&](const QString& part) {
    condition += (condition.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + part + u'\r';
  };
  if (Scope.UseNet)
    add(prefix + QStringLiteral("BelongsToObj(") + KeyColumn + QStringLiteral(", ") + QString::number(Scope.NetID) +
        QStringLiteral(") = ") + yes);
  // The id lists go as one text argument, made from the numbers.
  if (Scope.UseOwners)
    add(prefix + QStringLiteral("HasInOwners(") + KeyColumn + QStringLiteral(", '") + IdListText(Scope.OwnerIDs) +
        QStringLiteral("') = ") + yes);
  if (Scope.UseUsers)
    add(prefix + QStringLiteral("HasInUsers(") + KeyColumn + QStringLiteral(", '") + IdListText(Scope.UserIDs) +
        QStringLiteral("') = ") + yes);
  return condition;
}

QString ScopeTitle(const TReportScope& Scope, const QString& BaseTitle, const QString& NetVariant,
                   const QString& NetSuffix) {
  const QChar q = u'"';
  QString title;
  if (Scope.UseNet) title = NetVariant + q + Scope.NetName + q + NetSuffix;
  if (Scope.UseOwners)
    title = (title.isEmpty() ? BaseTitle + QStringLiteral(", принадлежащим ") : title + QStringLiteral(", принадлежащим ")) +
            q + Scope.OwnersText + q;
  if (Scope.UseUsers) {
    if (title.isEmpty())
      title = BaseTitle + QStringLiteral(", обслуживаемым ");
    else
      title += Scope.UseOwners ? QStringLiteral(" и обслуживаемым ") : QStringLiteral(", обслуживаемым ");
    title += q + Scope.UsersText + q;
  }
  return title.isEmpty() ? BaseTitle : title;
}

}  // namespace tavex
