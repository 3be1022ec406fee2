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

// A role that is no superuser itself but a member of one, or of a role with
// the server's files or programs, becomes it by one statement (SET ROLE).
QString TakenRoleRefusal(const QString& Role, const QString& Taken) {
  return QStringLiteral("Подключение к базе данных отклонено: роль «%1» входит в роль «%2» и одной командой может "
                        "стать ею, а роль «%2» - суперпользователь сервера или может читать и записывать файлы "
                        "сервера и запускать на нём программы. Ни программа, ни открытый в ней документ не работают "
                        "с такими правами: укажите в настройках подключения роль, которая не входит в такие роли.")
      .arg(Role, Taken);
}

}  // namespace

// The refusal of the session just opened (empty when there is none), the
// session then closed, when its role is a superuser or a member of a role
// that is one or that has the server's files or programs: a superuser reads
// and writes the server's files and runs programs there, which neither the
// program nor a document it opens ever needs, and a member takes that role
// by one statement of its own. Superuser from the setting the server
// reports at the start of each session; the rest asked.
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
        "(SELECT r.rolname::pg_catalog.text FROM pg_catalog.pg_roles r WHERE (r.rolsuper OR r.rolname "
        "OPERATOR(pg_catalog.=) ANY ('{pg_execute_server_program,pg_read_server_files,pg_write_server_files}'"
        "::pg_catalog.name[])) AND pg_catalog.pg_has_role(SESSION_USER, r.oid, 'MEMBER') "
        "ORDER BY NOT r.rolsuper, r.rolname LIMIT 1)");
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
  db.close();
  if (role.isEmpty()) role = QStringLiteral("?");
  return superuser ? SuperuserRefusal(role) : TakenRoleRefusal(role, taken);
}


}  // namespace tavex
