#pragma once
// The scope of a standard report: an object list, or the net, owners and
// serving organisations chosen in a settings dialog, or a substation left as
// the current object; the SQL condition that limits a report's key column
// to it and the title that names it. Id lists are integers throughout: a
// list from the registry or a caller is parsed, and SQL gets only decimal
// digits and commas built from the numbers.

#include <QList>
#include <QString>
#include <cstdint>

#include "platform/system/exception.h"

namespace tavex {

// An id list that is not decimal ids separated by commas.
TAVEX_EXCEPTION(EReportScopeError, Exception);

// "12,15, 7" (also with surrounding parentheses, as object lists come);
// empty text gives an empty list; anything else raises EReportScopeError.
QList<int32_t> ParseIdList(const QString& Text);
// "12,15"; "(12,15)".
QString IdListText(const QList<int32_t>& Ids);
QString ObjectListText(const QList<int32_t>& Ids);

struct TReportScope {
  QList<int32_t> Objects;  // the object list (case b)
  bool UseNet = false;
  int32_t NetID = 0;
  QString NetName;
  bool UseOwners = false;
  QList<int32_t> OwnerIDs;
  QString OwnersText;
  bool UseUsers = false;
  QList<int32_t> UserIDs;
  QString UsersText;
  int32_t SubstationID = 0;  // a substation left as the current object
  QString SubstationName;
};

// The condition (from "WHERE ") limiting KeyColumn to the scope, with the
// dialect's schema prefix and true literal; lines end with "\r". Without an
// object list, net, owners, users or substation: empty. KeyAlternative
// false drops the "KeyColumn in (...)" alternative of the object list.
QString ScopeCondition(const TReportScope& Scope, const QString& KeyColumn, bool KeyAlternative = true);

// The form the special reports join into a WHERE clause of their own: each
// piece begins with "AND ". The object list gives one piece: KeyColumn in
// the list, or inside a listed object (the list's rows aliased Объект2, so
// that KeyColumn may itself be a column of Объект); else the net, owners,
// users and substation pieces, each ending in "\r". Empty without a scope.
QString ScopeConditionAnd(const TReportScope& Scope, const QString& KeyColumn);

// The participles of a title's owners and users pieces.
struct TScopeTitleWords {
  QString Owners = QStringLiteral(", принадлежащим ");
  QString Users = QStringLiteral(", обслуживаемым ");
  QString UsersAfterOwners = QStringLiteral(" и обслуживаемым ");
};
// The special reports' wording (the last letter is the Latin x, as the
// users know these titles), and the plural wording of the count reports.
TScopeTitleWords SpecialTitleWords();
TScopeTitleWords PluralTitleWords();

// The title by the summary reports' rule: NetVariant (ending in " в сети ")
// and the net name, owners and users appended, or the base title variants;
// NetSuffix follows the net's name (" и ее подсетям" in the nets report).
QString ScopeTitle(const TReportScope& Scope, const QString& BaseTitle, const QString& NetVariant,
                   const QString& NetSuffix = QString(), const TScopeTitleWords& Words = TScopeTitleWords());

}  // namespace tavex
