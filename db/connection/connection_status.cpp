#include "db/connection/connection_status.h"

#include <QRegularExpression>
#include <initializer_list>

#include "platform/data/connection.h"
#include "platform/data/errors.h"

namespace tavex {

QString DatabaseDisplayName(const QString& Provider, const QString& ServerName, const QString& DBName) {
  if (Provider.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
    if (ServerName.isEmpty()) return DBName;
    return DBName.isEmpty() ? ServerName : QStringLiteral("%1 на %2").arg(DBName, ServerName);
  }
  return QStringLiteral("\\\\%1\\%2").arg(ServerName, DBName);
}

QString ConnectionFailureText(const TADOError& Error) {
  // libpq's and the server's texts, tabs and line breaks folded to spaces.
  QString reason = Error.Description;
  reason.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  reason = reason.trimmed();
  const QString lower = reason.toLower();
  QString what;
  // The server speaks the language of its cluster (here Russian), libpq
  // English: both are looked for.
  auto has = [&](std::initializer_list<const char*> texts) {
    for (const char* t : texts)
      if (lower.contains(QString::fromUtf8(t))) return true;
    return false;
  };
  if ((has({"does not exist"}) && has({"database"})) || (has({"не существует"}) && has({"база данных"})))
    what = QStringLiteral("на сервере нет такой базы данных");
  else if (Error.SQLState.startsWith(QLatin1String("28")) ||
           has({"role", "authentication failed", "password", "роль", "пароль", "аутентификац",
                "проверку подлинности"}))
    what = QStringLiteral("сервер не принял пользователя или пароль");
  else if (has({"server closed the connection", "terminating connection", "no connection", "закрытие подключения"}) ||
           Error.SQLState.startsWith(QLatin1String("57P")) || Error.SQLState.startsWith(QLatin1String("08")))
    what = QStringLiteral("соединение с сервером потеряно");
  else if (lower.contains(QLatin1String("no such file or directory")) ||
           lower.contains(QLatin1String("connection refused")) || lower.contains(QLatin1String("could not connect")) ||
           lower.contains(QLatin1String("could not translate host name")) || lower.contains(QLatin1String("timeout")))
    what = QStringLiteral("сервер базы данных не запущен или недоступен");
  else
    what = QStringLiteral("ошибка подключения");
  return reason.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, reason);
}

QString DisconnectedReason(const TADOConnection* Connection) {
  if (!Connection || Connection->Connected() || Connection->Errors().isEmpty()) return {};
  return ConnectionFailureText(Connection->Errors().last());
}

}  // namespace tavex
