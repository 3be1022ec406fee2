/*
 * Turns connection and database failures into short Russian phrases for the user, and decides
 * whether a failure means that the link to the server is gone. ConnectionFailureSummary sorts an
 * error by its SQL state and by words in its text; ConnectionFailureText adds the server's own
 * words, and NoLinkToServer reads the answer back from the summary's phrase. NoLinkFailure and
 * DatabaseFailureText apply this to exceptions, looking first at the connection's last recorded
 * error and then at the exception. No state is kept between calls.
 */
#include "db/connection/connection_status.h"

#include <QRegularExpression>
#include <initializer_list>

#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/data/errors.h"

namespace tavex {

// The provider is matched by its beginning, so "PostgreSQL.1" counts as PostgreSQL. Other
// providers keep both separators even when a name is empty: "orcl" with no database gives
// "\\orcl\".
QString DatabaseDisplayName(const QString& Provider, const QString& ServerName, const QString& DBName) {
  if (Provider.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
    if (ServerName.isEmpty()) return DBName;
    // Both names go into one arg call, so a "%2" inside the database name is not taken for a
    // placeholder.
    return DBName.isEmpty() ? ServerName : QStringLiteral("%1 на %2").arg(DBName, ServerName);
  }
  return QStringLiteral("\\\\%1\\%2").arg(ServerName, DBName);
}

namespace {

// libpq's and the server's texts, tabs and line breaks folded to spaces.
QString ServerWords(const TADOError& Error) {
  QString reason = Error.Description;
  reason.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  return reason.trimmed();
}

}  // namespace

QString ConnectionFailureSummary(const TADOError& Error) {
  // The search runs on the folded text, so a line break between two words cannot hide a phrase
  // such as "connection refused".
  const QString reason = ServerWords(Error);
  const QString lower = reason.toLower();
  QString what;
  // The server speaks the language of its cluster (here Russian), libpq
  // English: both are looked for.
  auto has = [&](std::initializer_list<const char*> texts) {
    // The texts must be written in lower case, because they are looked for in the lowered message.
    for (const char* t : texts)
      if (lower.contains(QString::fromUtf8(t))) return true;
    return false;
  };
  // The order decides. The message 'database "role_db" does not exist' also holds "role", so a
  // missing database is tested before a refused user. SQL state class 28 is a refused
  // authorization, class 08 a connection exception, and 57P covers a server shutting down or
  // ending the session.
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
  return what;
}

QString ConnectionFailureText(const TADOError& Error) {
  const QString what = ConnectionFailureSummary(Error);
  const QString reason = ServerWords(Error);
  return reason.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, reason);
}

// Compares whole phrases, so these two literals must stay identical to those in
// ConnectionFailureSummary; a wording changed in one place only makes this return false.
bool NoLinkToServer(const TADOError& Error) {
  const QString what = ConnectionFailureSummary(Error);
  return what == QStringLiteral("соединение с сервером потеряно") ||
         what == QStringLiteral("сервер базы данных не запущен или недоступен");
}

QString ConnectionDisplayName(const TADOConnection& Connection) {
  const QString cs = Connection.ConnectionString();
  QString database = ADOConnectionStringValue(cs, QStringLiteral("Initial Catalog"));
  // The database may stand under either key; Location is read only when Initial Catalog is empty.
  if (database.isEmpty()) database = ADOConnectionStringValue(cs, QStringLiteral("Location"));
  return DatabaseDisplayName(ADOConnectionStringValue(cs, QStringLiteral("Provider")),
                             ADOConnectionStringValue(cs, QStringLiteral("Data Source")), database);
}

QString NoLinkText(const QString& DatabaseName) {
  return QStringLiteral("Нет связи с базой данных %1").arg(DatabaseName);
}

QString NoLinkSaveText(const QString& DatabaseName) {
  return NoLinkText(DatabaseName) +
         QStringLiteral("; изменения не записаны: нажмите \"Записать\" еще раз, когда связь восстановится");
}

QString LinkBackText(const QString& DatabaseName) {
  return QStringLiteral("Связь с базой данных %1 восстановлена").arg(DatabaseName);
}

bool NoLinkFailure(const std::exception& Failure, const TADOConnection* Connection) {
  // A closed connection whose last error is a lost link settles the matter, whatever type the
  // exception has.
  if (Connection && !Connection->Connected() && !Connection->Errors().isEmpty() &&
      NoLinkToServer(Connection->Errors().last()))
    return true;
  // An EADOException is decided here by its own error and does not reach the test below. That test
  // takes an EDatabaseError as a lost link only if the connection is closed and has recorded an
  // error.
  if (const auto* ado = dynamic_cast<const EADOException*>(&Failure))
    return ado->Error().Number == kADOErrorFail && NoLinkToServer(ado->Error());
  // The layer's own refusal to run on a session that is not open.
  return Connection && !Connection->Connected() && !Connection->Errors().isEmpty() &&
         dynamic_cast<const EDatabaseError*>(&Failure);
}

QString DatabaseFailureText(const std::exception& Failure, const TADOConnection* Connection) {
  if (NoLinkFailure(Failure, Connection)) return NoLinkText(Connection ? ConnectionDisplayName(*Connection) : QString());
  const auto* ado = dynamic_cast<const EADOException*>(&Failure);
  if (!ado) return {};
  const QString state = ado->Error().SQLState;
  // 22001 also begins with "22", so it must be tested before the general class 22 below.
  if (state == QLatin1String("22001")) return QStringLiteral("значение длиннее, чем допускает база данных");
  if (state.startsWith(QLatin1String("23")))
    return QStringLiteral("база данных отклонила запись: нарушена связь или уникальность данных");
  if (state.startsWith(QLatin1String("22"))) return QStringLiteral("база данных не приняла значение");
  return QStringLiteral("ошибка базы данных (подробности в журнале работы)");
}

int RefusedTextLimit(const std::exception& Failure) {
  const auto* ado = dynamic_cast<const EADOException*>(&Failure);
  if (!ado || ado->Error().SQLState != QLatin1String("22001")) return 0;
  // Takes the first brackets that hold digits alone: "character varying(255)" gives 255, while
  // "(10,2)" does not match. A number too large for int gives 0, as toInt does on failure.
  static const QRegularExpression limit(QStringLiteral("\\((\\d+)\\)"));
  const auto m = limit.match(ado->Error().Description);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString DisconnectedReason(const TADOConnection* Connection) {
  // The check for an empty list must come before last(), which needs at least one element.
  if (!Connection || Connection->Connected() || Connection->Errors().isEmpty()) return {};
  return ConnectionFailureText(Connection->Errors().last());
}

}  // namespace tavex
