#include "platform/data/session_checks.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>

#include "platform/data/libpq_handles.h"

namespace tavex {
namespace {

QString SuperuserRefusal(const QString& Role) {
  return QStringLiteral("Подключение к базе данных отклонено: роль «%1» - суперпользователь сервера. "
                        "Суперпользователь может читать и записывать файлы сервера и запускать на нём программы, "
                        "поэтому ни программа, ни открытый в ней документ не работают от его имени. Укажите в "
                        "настройках подключения роль, которая не является суперпользователем.")
      .arg(Role);
}

// A role that makes roles (CREATEROLE) grants itself, on PostgreSQL 15 and
// before, any role of the server's but a superuser, the three of its files
// and programs among them, and keeps the membership.
QString RoleMakerRefusal(const QString& Role) {
  return QStringLiteral("Подключение к базе данных отклонено: роль «%1» может создавать роли (CREATEROLE) и одной "
                        "командой может дать себе роли, которые читают и записывают файлы сервера и запускают на "
                        "нём программы. Ни программа, ни открытый в ней документ не работают с такими правами: "
                        "укажите в настройках подключения роль без права создавать роли.")
      .arg(Role);
}

// A role that is no superuser itself but a member of one, or of a role with
// the server's files or programs or that makes roles, becomes it by one
// statement (SET ROLE).
QString TakenRoleRefusal(const QString& Role, const QString& Taken) {
  return QStringLiteral("Подключение к базе данных отклонено: роль «%1» входит в роль «%2» и одной командой может "
                        "стать ею, а роль «%2» - суперпользователь сервера, может создавать роли или может читать "
                        "и записывать файлы сервера и запускать на нём программы. Ни программа, ни открытый в ней "
                        "документ не работают с такими правами: укажите в настройках подключения роль, которая не "
                        "входит в такие роли.")
      .arg(Role, Taken);
}

}  // namespace

// The refusal of the session just opened, for its caller to close it with
// (empty when there is none), when its role, or any role it is a member of
// (pg_has_role follows memberships through every level), is a superuser,
// makes roles or has the server's files or programs: a superuser reads and
// writes the server's files and runs programs there, which neither the
// program nor a document it opens ever needs, a role maker grants itself
// those, and a member takes such a role by one statement of its own.
// Superuser from the setting the server reports at the start of each
// session; the rest asked.
QString SuperuserRefusalOf(const QString& QtName) {
  QSqlDatabase db = QSqlDatabase::database(QtName, false);
  PGconn* conn = PostgreSQLHandle(db);
  const char* reported = conn ? PQparameterStatus(conn, "is_superuser") : nullptr;
  bool superuser = reported && qstrcmp(reported, "on") == 0;
  QString role = conn && PQuser(conn) ? QString::fromUtf8(PQuser(conn)) : db.userName();
  QString taken;
  if (!superuser) {
    QSqlQuery q(db);
    const QString check = QStringLiteral(
        "SELECT pg_catalog.current_setting('is_superuser'), SESSION_USER::pg_catalog.text, "
        "(SELECT r.rolname::pg_catalog.text FROM pg_catalog.pg_roles r WHERE (r.rolsuper OR r.rolcreaterole OR r.rolname "
        "OPERATOR(pg_catalog.=) ANY ('{pg_execute_server_program,pg_read_server_files,pg_write_server_files}'"
        "::pg_catalog.name[])) AND pg_catalog.pg_has_role(SESSION_USER, r.oid, 'MEMBER') "
        "ORDER BY r.rolname OPERATOR(pg_catalog.<>) SESSION_USER, NOT r.rolsuper, r.rolname LIMIT 1)");
    bool read = q.exec(check) && q.next();
    // A statement limit the role gave itself (too short for any query) is
    // lifted for the check alone and given back after it; the session's own
    // limits are set by its owner once it is open.
    if (!read && q.lastError().nativeErrorCode() == QLatin1String("57014")) {
      QSqlQuery limit(db);
      if (limit.exec(QStringLiteral("SET statement_timeout = 0"))) {
        read = q.exec(check) && q.next();
        limit.exec(QStringLiteral("RESET statement_timeout"));
      }
    }
    // Unknown is refused too: the session may be nothing else's.
    superuser = !read || q.value(0).toString() != QLatin1String("off");
    if (read) {
      role = q.value(1).toString();
      taken = q.value(2).toString();
    }
  }
  if (!superuser && taken.isEmpty()) return QString();
  if (role.isEmpty()) role = QStringLiteral("?");
  if (superuser) return SuperuserRefusal(role);
  // The session's own role found is one that makes roles (a superuser
  // itself is told by is_superuser).
  return taken == role ? RoleMakerRefusal(role) : TakenRoleRefusal(role, taken);
}


}  // namespace tavex
