/*
 * Turns a report's scope into SQL condition text and into a title. Id lists are parsed to integers
 * and written out again from those integers, so the lists in a condition hold only digits and
 * commas. Both condition builders let a non-empty object list override everything else and
 * otherwise draw on the same helper pieces, but they treat the substation differently. The SQL
 * dialect is looked up on each call, so it must be assigned before a condition is built.
 */
#include "reports/standard/scope/report_scope.h"

#include <QStringList>

#include "db/dialect/dialect.h"

namespace tavex {

QList<int32_t> ParseIdList(const QString& Text) {
  QString body = Text.trimmed();
  // Parentheses are removed only as a pair; a single one stays in the text and fails the digit
  // check. "()" gives an empty list.
  if (body.startsWith(u'(') && body.endsWith(u')')) body = body.mid(1, body.size() - 2).trimmed();
  QList<int32_t> ids;
  if (body.isEmpty()) return ids;
  // split keeps empty parts, so "1,,2" is refused, and so is a list with a trailing comma such as
  // "1,5,".
  for (const QString& part : body.split(u',')) {
    const QString digits = part.trimmed();
    bool ok = !digits.isEmpty();
    // isDigit also accepts the digits of other scripts, hence the limit to ASCII. Signs and
    // exponents fail here too.
    for (QChar c : digits) ok = ok && c.isDigit() && c.unicode() < 128;
    // Parsing in 64 bits lets 99999999999 be read and then refused by the range check; a number
    // too long even for that clears ok.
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

// An empty list gives "()", which SQL does not accept after "in", so the condition builders test
// for an empty list first.
QString ObjectListText(const QList<int32_t>& Ids) { return u'(' + IdListText(Ids) + u')'; }

namespace {

// The net, owners and users conditions on KeyColumn, without their joins.
QStringList DialogPieces(const TReportScope& Scope, const QString& KeyColumn) {
  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  // The Use flags decide, not the contents: with UseOwners set and no ids, the piece is still
  // written with '' as its list and matches no object.
  QStringList pieces;
  if (Scope.UseNet)
    pieces << prefix + QStringLiteral("BelongsToObj(") + KeyColumn + QStringLiteral(", ") +
                  QString::number(Scope.NetID) + QStringLiteral(") = ") + yes;
  // The id lists go as one text argument, made from the numbers.
  if (Scope.UseOwners)
    pieces << prefix + QStringLiteral("HasInOwners(") + KeyColumn + QStringLiteral(", '") +
                  IdListText(Scope.OwnerIDs) + QStringLiteral("') = ") + yes;
  if (Scope.UseUsers)
    pieces << prefix + QStringLiteral("HasInUsers(") + KeyColumn + QStringLiteral(", '") + IdListText(Scope.UserIDs) +
                  QStringLiteral("') = ") + yes;
  return pieces;
}

// Compares ids, so it needs no true literal. Callers check that SubstationID is above 0.
QString SubstationPiece(const TReportScope& Scope, const QString& KeyColumn) {
  return SQLDialect()->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(") + KeyColumn + QStringLiteral(") = ") +
         QString::number(Scope.SubstationID);
}

}  // namespace

QString ScopeCondition(const TReportScope& Scope, const QString& KeyColumn, bool KeyAlternative) {
  const auto dialect = SQLDialect();
  const QString prefix = dialect->SQLFuncSchema, yes = dialect->SQLTrue;
  if (!Scope.Objects.isEmpty()) {
    const QString list = ObjectListText(Scope.Objects);
    const QString exists = QStringLiteral("EXISTS(SELECT 1 FROM Объект WHERE Объект.Код_объекта in ") + list +
                           QStringLiteral("\r  AND ") + prefix + QStringLiteral("BelongsToObj(") + KeyColumn +
                           QStringLiteral(", Объект.Код_объекта) = ") + yes + u')';
    // The OR has no parentheses around it, so this text must be the whole WHERE clause: an AND
    // appended to it would bind to the EXISTS part alone.
    return KeyAlternative ? QStringLiteral("WHERE ") + KeyColumn + QStringLiteral(" in ") + list +
                                QStringLiteral(" OR \r  ") + exists
                          : QStringLiteral("WHERE ") + exists;
  }
  // A substation stands alone here and the net, owners and users are ignored, whereas
  // ScopeConditionAnd combines them.
  if (Scope.SubstationID > 0) return QStringLiteral("WHERE ") + SubstationPiece(Scope, KeyColumn);
  QString condition;
  // The first piece opens the clause and later ones continue it: net 9 and owners 1, 2 give "WHERE
  // ... 9) = TRUE\rAND ... '1,2') = TRUE\r".
  for (const QString& piece : DialogPieces(Scope, KeyColumn))
    condition += (condition.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + piece + u'\r';
  return condition;
}

QString ScopeConditionAnd(const TReportScope& Scope, const QString& KeyColumn) {
  const auto dialect = SQLDialect();
  if (!Scope.Objects.isEmpty()) {
    const QString list = ObjectListText(Scope.Objects);
    // The outer parentheses keep both alternatives together, since AND binds tighter than OR in
    // the caller's clause.
    return QStringLiteral("AND (") + KeyColumn + QStringLiteral(" in ") + list +
           QStringLiteral(" OR \r  EXISTS(SELECT 1 FROM Объект Объект2 WHERE Объект2.Код_объекта in ") + list +
           QStringLiteral("\r  AND ") + dialect->SQLFuncSchema + QStringLiteral("BelongsToObj(") + KeyColumn +
           QStringLiteral(", Объект2.Код_объекта) = ") + dialect->SQLTrue + QStringLiteral("))");
  }
  QString condition;
  for (const QString& piece : DialogPieces(Scope, KeyColumn)) condition += QStringLiteral("AND ") + piece + u'\r';
  if (Scope.SubstationID > 0) condition += QStringLiteral("AND ") + SubstationPiece(Scope, KeyColumn) + u'\r';
  return condition;
}

TScopeTitleWords PluralTitleWords() {
  return {QStringLiteral(", принадлежащие "), QStringLiteral(", обслуживаемые "), QStringLiteral(" и обслуживаемые ")};
}

TScopeTitleWords SpecialTitleWords() {
  return {QStringLiteral(", принадлежащиx "), QStringLiteral(", обслуживаемыx "), QStringLiteral(" и обслуживаемыx ")};
}

// An empty title means that no piece has been added yet, so the first piece brings its own
// beginning: NetVariant for the net, BaseTitle for owners or users. An object list or a substation
// does not change the title.
QString ScopeTitle(const TReportScope& Scope, const QString& BaseTitle, const QString& NetVariant,
                   const QString& NetSuffix, const TScopeTitleWords& Words) {
  const QChar q = u'"';
  QString title;
  if (Scope.UseNet) title = NetVariant + q + Scope.NetName + q + NetSuffix;
  if (Scope.UseOwners)
    title = (title.isEmpty() ? BaseTitle : title) + Words.Owners + q + Scope.OwnersText + q;
  if (Scope.UseUsers) {
    if (title.isEmpty())
      title = BaseTitle + Words.Users;
    else
      title += Scope.UseOwners ? Words.UsersAfterOwners : Words.Users;
    title += q + Scope.UsersText + q;
  }
  return title.isEmpty() ? BaseTitle : title;
}

}  // namespace tavex
