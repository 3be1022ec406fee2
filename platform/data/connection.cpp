#include "platform/data/connection.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <libpq-fe.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/socket.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <memory>
#include <unordered_map>

#include "platform/data/connection_string.h"
#include "platform/data/counted_socket.h"
#include "platform/data/libpq_handles.h"
#include "platform/data/dataset.h"
#include "platform/data/odbc_catalog.h"
#include "platform/data/pg_rows.h"
#include "platform/data/session_checks.h"
#include "platform/registry/registry.h"

namespace tavex {
namespace {

QAtomicInteger<quint64> gSessionCounter;

using TPGResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

TADOError ProviderError(int32_t number, const QString& source, const QString& description) {
  TADOError e;
  e.Number = number;
  e.Source = source;
  e.Description = description;
  return e;
}

// ODBC attribute values go between braces. Drivers differ on a "}" inside
// (FreeTDS ends the value at the first, doubled or not), so a value holding
// any of "{}=;" is refused: it could add attributes of its own.
QString OdbcValue(const QString& value) {
  static const QRegularExpression special(QStringLiteral("[{}=;]"));
  if (value.contains(special))
    throw EADOException(ProviderError(kADOErrorFail, QString(),
                                      QStringLiteral("Значение \"%1\" строки подключения ODBC содержит один из знаков "
                                                     "{ } = ;, которые драйвер может прочесть как новые параметры")
                                          .arg(value)));
  return QLatin1Char('{') + value + QLatin1Char('}');
}

[[noreturn]] void RefuseOdbc(const QString& Why) {
  throw EADOException(ProviderError(kADOErrorFail, QString(), QStringLiteral("Строка подключения ODBC отклонена: ") + Why));
}

bool ListedOdbcName(const QStringList& Names, const QString& Name) {
  return !Name.contains(QLatin1Char('/')) && Names.contains(Name, Qt::CaseInsensitive);
}

// A data source named from a document or the settings must be one the
// system's ODBC lists: a name it does not know is not looked for further.
QString CheckedDsn(const QString& Name) {
  // None named: the driver manager's default entry, the system's own.
  if (!Name.isEmpty() && !ListedOdbcName(OdbcDataSources(), Name))
    RefuseOdbc(QStringLiteral("источник данных \"%1\" не найден среди источников данных ODBC системы.").arg(Name));
  return QStringLiteral("DSN=") + OdbcValue(Name);
}

// An ODBC string, from a document or the settings, rebuilt from what was
// checked, so the driver manager reads what was judged. It names code to
// load only as a driver the system's ODBC lists, never a library's file
// (unixODBC loads an unlisted driver name as a library), a data source
// likewise; the keys that name a file of settings, of output or of code
// (a file DSN, a file to save the string in, a setup, trace or translation
// library, SQLite's extensions, libpq's own options under psqlODBC, the
// file FreeTDS logs the session to) are refused.
QString CheckedOdbcText(const QString& Text) {
  static const QStringList kFileKeys{
      QStringLiteral("filedsn"),       QStringLiteral("savefile"),   QStringLiteral("setup"),
      QStringLiteral("setupfile"),     QStringLiteral("tracefile"),  QStringLiteral("tracedll"),
      QStringLiteral("translationdll"), QStringLiteral("translationname"), QStringLiteral("loadext"),
      QStringLiteral("pqopt"),         QStringLiteral("odbcini"),    QStringLiteral("odbcinstini"),
      QStringLiteral("dumpfile")};
  static const QRegularExpression plainKey(QStringLiteral("^[A-Za-z0-9_ .-]+$"));
  QStringList kept;
  QStringList drivers;
  for (const auto& [key, value] : ParseOdbcAttributes(Text)) {
    if (!plainKey.match(key).hasMatch())
      RefuseOdbc(QStringLiteral("имя параметра \"%1\" содержит недопустимые знаки.").arg(key));
    const QString k = OdbcKey(key);
    if (k == QLatin1String("driver")) {
      if (drivers.isEmpty()) drivers = InstalledOdbcDrivers();
      if (!ListedOdbcName(drivers, value))
        RefuseOdbc(QStringLiteral("драйвер \"%1\" не найден среди драйверов ODBC, установленных в системе. Драйвер "
                                  "задаётся своим именем из списка драйверов ODBC, а не файлом библиотеки.")
                       .arg(value));
    } else if (k == QLatin1String("dsn")) {
      kept << CheckedDsn(value);
      continue;
    } else if (kFileKeys.contains(k)) {
      RefuseOdbc(QStringLiteral("параметр %1 называет файл, который прочтёт, запишет или загрузит драйвер; такие "
                                "параметры в строке подключения не принимаются.")
                     .arg(key));
    }
    kept << (value.isEmpty() ? key + QLatin1Char('=') : key + QLatin1Char('=') + OdbcValue(value));
  }
  return kept.join(QLatin1Char(';'));
}

// Qt's ODBC driver (6.4) appends the user and the password to the string as
// they stand, reads a string holding ".dsn" as a file DSN's name and puts
// "DSN=" before one with neither "DRIVER=" nor "SERVER=". So the login goes
// into the string the program built, in braces, Qt is given none, and the
// string is handed over in the form Qt passes on unchanged. A "}" cannot be
// quoted (FreeTDS 1.3 ends a value at the first "};", doubled or not), nor
// can ".dsn"; FreeTDS also reads the NUL Qt ends the string with into its
// last value, so the string ends with ";".
QString OdbcLogin(const QString& Key, const QString& Value, bool Secret) {
  const QString what = Secret ? QStringLiteral("пароль") : QStringLiteral("имя пользователя \"%1\"").arg(Value);
  if (Value.contains(QLatin1Char('}')))
    RefuseOdbc(QStringLiteral("%1 содержит знак \"}\", который драйвер ODBC читает как конец значения, так что "
                              "передать его драйверу в целости нельзя. Задайте %2 без этого знака.")
                   .arg(what, Secret ? QStringLiteral("пароль") : QStringLiteral("имя пользователя")));
  if (Value.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
    RefuseOdbc(QStringLiteral("%1 содержит \".dsn\", и драйвер ODBC библиотеки Qt прочёл бы всю строку как имя "
                              "файла источника данных. Задайте %2 без этих знаков.")
                   .arg(what, Secret ? QStringLiteral("пароль") : QStringLiteral("имя пользователя")));
  return QLatin1Char(';') + Key + QStringLiteral("={") + Value + QLatin1Char('}');
}

QString QtOdbcString(QString Text, const QString& UserName, const QString& Password) {
  if (!UserName.isEmpty() || !Password.isEmpty()) {
    if (!UserName.isEmpty()) Text += OdbcLogin(QStringLiteral("UID"), UserName, false);
    if (!Password.isEmpty()) Text += OdbcLogin(QStringLiteral("PWD"), Password, true);
    Text += QLatin1Char(';');
  }
  if (Text.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
    RefuseOdbc(QStringLiteral("строка содержит \".dsn\": драйвер ODBC библиотеки Qt прочёл бы её целиком как имя "
                              "файла источника данных."));
  if (Text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
      Text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
    return Text;
  // Qt puts back the "DSN=" taken off (or names no data source before the rest).
  if (Text.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive)) return Text.mid(4);
  return QLatin1Char(';') + Text;
}

bool IsOracleProvider(const QString& p) { return p == QLatin1String("MSDAORA.1") || p == QLatin1String("OraOLEDB.Oracle.1"); }

}  // namespace

bool IsSocketFolderSource(const QString& DataSource) {
  const QString source = DataSource.trimmed();
  static const QRegularExpression portOnly(QStringLiteral("^:\\d*$"));
  if (source.isEmpty() || portOnly.match(source).hasMatch()) return true;
  // libpq takes a list of hosts and tries each in turn: one of them over the
  // network makes the whole link a network one. "@name" is an abstract
  // socket, which libpq never encrypts either.
  for (const QString& host : source.split(QLatin1Char(','))) {
    const QString h = host.trimmed();
    if (!h.startsWith(QLatin1Char('/')) && !h.startsWith(QLatin1Char('@'))) return false;
  }
  return true;
}

QString OpenedSslMode(const QString& ConnectionString) {
  const QString mode = ADOConnectionStringValue(ConnectionString, QStringLiteral("SSL Mode")).trimmed().toLower();
  if (!mode.isEmpty()) return mode;
  if (IsSocketFolderSource(ADOConnectionStringValue(ConnectionString, QStringLiteral("Data Source")))) return QString();
  return QStringLiteral("verify-full");
}

QString TlsFailureAdvice(const QString& ConnectionString, const QString& Error) {
  if (ADOConnectionStringValue(ConnectionString, QStringLiteral("Provider"))
          .compare(QLatin1String("PostgreSQL.1"), Qt::CaseInsensitive) != 0)
    return QString();
  const QString mode = OpenedSslMode(ConnectionString);
  if (mode != QLatin1String("verify-full") && mode != QLatin1String("verify-ca") && mode != QLatin1String("require"))
    return QString();
  const QString server = ADOConnectionStringValue(ConnectionString, QStringLiteral("Data Source"));
  if (Error.contains(QLatin1String("server does not support SSL")))
    return QStringLiteral("Сервер %1 не принимает шифрованных подключений (режим шифрования %2), поэтому имя "
                          "пользователя и пароль ему не отправлены. Попросите администратора сервера включить на "
                          "нём TLS и выдать корневой сертификат, которым подписан сертификат сервера.")
        .arg(server, mode);
  if (Error.contains(QLatin1String("root certificate")))
    return QStringLiteral("Сервер %1 проверяется по его сертификату (режим шифрования %2), но корневого "
                          "сертификата, которым тот подписан, нет. Получите файл корневого сертификата у "
                          "администратора сервера и укажите его в окне «Настройка Orvista/Power» (поле «Корневой "
                          "сертификат») или положите его в файл ~/.postgresql/root.crt.")
        .arg(server, mode);
  if (Error.contains(QLatin1String("certificate verify failed")) || Error.contains(QLatin1String("does not match host name")))
    return QStringLiteral("Сертификат сервера %1 не подписан указанным корневым сертификатом или выдан другому имени "
                          "(режим шифрования %2): либо корневой сертификат не тот, либо отвечает не тот сервер. "
                          "Проверьте у администратора сервера корневой сертификат и имя сервера и укажите их в окне "
                          "«Настройка Orvista/Power».")
        .arg(server, mode);
  return QString();
}

QString UnprotectedLinkText(const QString& ConnectionString) {
  if (ADOConnectionStringValue(ConnectionString, QStringLiteral("Provider"))
          .compare(QLatin1String("PostgreSQL.1"), Qt::CaseInsensitive) != 0)
    return QString();
  const QString source = ADOConnectionStringValue(ConnectionString, QStringLiteral("Data Source"));
  if (IsSocketFolderSource(source)) return QString();
  const QString mode = OpenedSslMode(ConnectionString);
  if (mode == QLatin1String("verify-ca") || mode == QLatin1String("verify-full")) return QString();
  return QStringLiteral("Подключение к серверу %1 по сети не защищено от подставного сервера: режим шифрования "
                        "«%2» не проверяет сертификат сервера, и имя пользователя и пароль может получить сервер, "
                        "выдающий себя за настоящий. Выберите шифрование verify-full (или verify-ca) и укажите "
                        "корневой сертификат, которым подписан сертификат сервера.")
      .arg(source, mode);
}

namespace {

// The fields of a line of libpq's password file ("\\" and "\\:" escaped).
QStringList PasswordFileFields(const QString& Line) {
  QStringList fields{QString()};
  for (qsizetype i = 0; i < Line.size(); ++i) {
    const QChar c = Line[i];
    if (c == QLatin1Char('\\') && i + 1 < Line.size()) fields.last() += Line[++i];
    else if (c == QLatin1Char(':') && fields.size() == 5) break;  // libpq ends the password there
    else if (c == QLatin1Char(':')) fields << QString();
    else fields.last() += c;
  }
  return fields;
}

// The password of the account's libpq password file for a line that names
// Host and Port as they stand (database and user may be "*"); empty when
// none does. A file others may read is not read, as libpq reads none.
QString PasswordSavedForServer(const QString& Host, int Port, const QString& Database, const QString& User) {
  QString path = QString::fromLocal8Bit(qgetenv("PGPASSFILE"));
  if (path.isEmpty()) path = QDir::homePath() + QStringLiteral("/.pgpass");
  QFile file(path);
  if (!QFileInfo(path).isFile() ||
      (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)) ||
      !file.open(QIODevice::ReadOnly))
    return QString();
  // libpq's own defaults for what the string leaves out.
  QString user = User;
  if (user.isEmpty()) user = QString::fromLocal8Bit(qgetenv("PGUSER"));
  if (user.isEmpty())
    if (const passwd* pw = ::getpwuid(::geteuid())) user = QString::fromLocal8Bit(pw->pw_name);
  QString database = Database.isEmpty() ? QString::fromLocal8Bit(qgetenv("PGDATABASE")) : Database;
  if (database.isEmpty()) database = user;
  QString host = Host.isEmpty() ? QString::fromLocal8Bit(qgetenv("PGHOST")) : Host;
  if (host.isEmpty()) host = QStringLiteral("localhost");
  const QString port = QString::number(Port > 0 ? Port : 5432);
  const auto matches = [](const QString& field, const QString& value) {
    return field == QLatin1String("*") || field == value;
  };
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
    if (line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = PasswordFileFields(line);
    if (f.size() < 5 || f[0] != host || f[1] != port) continue;
    if (matches(f[2], database) && matches(f[3], user)) return f[4];
  }
  return QString();
}

}  // namespace

TDriverSettings DriverSettingsFor(const QString& ConnectionString, const QString& UserID,
                                  const QString& Password, int ConnectionTimeout, bool ReadOnly,
                                  bool UsersOwnFile, bool AccountPasswords) {
  TDriverSettings s;
  s.Provider = ADOConnectionStringValue(ConnectionString, QStringLiteral("Provider"));
  const QString odbcDriver = ADOConnectionStringValue(ConnectionString, QStringLiteral("Driver"));
  if (s.Provider.isEmpty() && odbcDriver.startsWith(QLatin1String("Firebird/InterBase"), Qt::CaseInsensitive)) {
    // The Firebird ODBC driver's string goes to Qt's own Firebird driver:
    // "DbName" is a file (the embedded engine) or "host[/port]:file".
    s.Provider = odbcDriver;
    s.Driver = QStringLiteral("QIBASE");
    const QString dbName = ADOConnectionStringValue(ConnectionString, QStringLiteral("DbName"));
    static const QRegularExpression remote(QStringLiteral("^([^:/\\\\]{2,})(?:/(\\d+))?:(.+)$"));
    const auto m = remote.match(dbName);
    if (m.hasMatch()) {
      s.HostName = m.captured(1);
      if (!m.captured(2).isEmpty()) s.Port = m.captured(2).toInt();
      s.DatabaseName = m.captured(3);
    } else {
      s.DatabaseName = dbName;
      // The embedded engine would open it in this process, as the user, with
      // the rights of whatever login the string names (any, unchecked): its
      // statements and triggers write files at paths of their own (a
      // difference file, a secondary file, a shadow). Only a file the user
      // chose is opened so; any other goes to this machine's server.
      if (!UsersOwnFile) s.HostName = QStringLiteral("localhost");
    }
    s.UserName = !UserID.isEmpty() ? UserID : ADOConnectionStringValue(ConnectionString, QStringLiteral("Uid"));
    s.Password = !Password.isEmpty() ? Password : ADOConnectionStringValue(ConnectionString, QStringLiteral("Pwd"));
    s.ConnectOptions = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
    return s;
  }
  if (s.Provider.isEmpty()) s.Provider = QStringLiteral("MSDASQL.1");  // the provider's default
  const QString dataSource = ADOConnectionStringValue(ConnectionString, QStringLiteral("Data Source"));
  QString database = ADOConnectionStringValue(ConnectionString, QStringLiteral("Initial Catalog"));
  if (database.isEmpty()) database = ADOConnectionStringValue(ConnectionString, QStringLiteral("Location"));
  s.UserName = UserID;
  s.Password = Password;
  const QString timeout = QString::number(ConnectionTimeout > 0 ? ConnectionTimeout : 0);

  if (s.Provider.compare(QLatin1String("PostgreSQL.1"), Qt::CaseInsensitive) == 0) {
    s.Driver = QStringLiteral("QPSQL");
    // "host", "host:port" or a socket folder, optionally with ":port".
    static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d+)$"));
    const auto m = withPort.match(dataSource);
    if (m.hasMatch()) {
      s.HostName = m.captured(1);
      s.Port = m.captured(2).toInt();
    } else {
      s.HostName = dataSource;
    }
    s.DatabaseName = database;
    // libpq's connect_timeout bounds each host of a list in turn: each is
    // given its share of the bound (libpq's least is 2 s), so the list as a
    // whole keeps to it.
    const int hosts = int(s.HostName.count(QLatin1Char(','))) + 1;
    // Within libpq's login no watchdog reaches the link: a list too long for
    // each host's least share would wait past the bound, so it is refused.
    if (ConnectionTimeout > 0 && hosts > 1 && hosts * 2 > ConnectionTimeout)
      throw EADOException(ProviderError(
          kADOErrorFail, s.Provider,
          QStringLiteral("Список из %1 серверов «%2» не укладывается во время ожидания подключения %3 с: каждому "
                         "серверу списка нужно не меньше 2 с. Сократите список серверов в настройках подключения.")
              .arg(hosts)
              .arg(s.HostName)
              .arg(ConnectionTimeout)));
    s.ConnectOptions = QStringLiteral("connect_timeout=") +
                       (ConnectionTimeout > 0 ? QString::number(std::max(2, ConnectionTimeout / hosts)) : timeout);
    if (ReadOnly) s.ConnectOptions += QStringLiteral(";options=-cdefault_transaction_read_only=on");
    if (!AccountPasswords) {
      // A host list's hosts each would want a line of their own: it gets none.
      if (s.Password.isEmpty() && hosts == 1) {
        const QString port = QString::fromLocal8Bit(qgetenv("PGPORT"));
        s.Password = PasswordSavedForServer(s.HostName.trimmed(), s.Port > 0 ? s.Port : port.toInt(), s.DatabaseName,
                                            s.UserName);
      }
      // libpq would add the rest itself: no password file, and an empty
      // password in place of PGPASSWORD (Qt passes the options after its own).
      s.ConnectOptions += QStringLiteral(";passfile='/dev/null/none'");
      if (s.Password.isEmpty()) s.ConnectOptions += QStringLiteral(";password=''");
    }
    // TLS as the settings ask; over the network verify-full where they say
    // nothing, since libpq's own default (prefer) sends the login to any
    // server that answers at the address.
    const QString sslMode = OpenedSslMode(ConnectionString);
    if (!sslMode.isEmpty()) {
      static const QStringList kModes{QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
      if (!kModes.contains(sslMode))
        throw EADOException(ProviderError(
            kADOErrorFail, s.Provider,
            QStringLiteral("Неизвестный режим шифрования соединения \"%1\": допустимы disable, prefer, require, "
                           "verify-ca и verify-full")
                .arg(sslMode)));
      s.ConnectOptions += QStringLiteral(";sslmode=") + sslMode;
    }
    const QString root = ADOConnectionStringValue(ConnectionString, QStringLiteral("Root Certificate"));
    if (!root.isEmpty()) {
      // Qt's driver turns every ";" of the options into a blank and passes
      // them as they stand: the path goes in libpq's quotes, and one that
      // holds ";" cannot be passed whole.
      if (root.contains(QLatin1Char(';')))
        throw EADOException(ProviderError(
            kADOErrorFail, s.Provider,
            QStringLiteral("Путь к корневому сертификату \"%1\" содержит знак \";\"").arg(root)));
      QString quoted = root;
      quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
      s.ConnectOptions += QStringLiteral(";sslrootcert='") + quoted + QLatin1Char('\'');
    }
    return s;
  }
  if (s.Provider.compare(QLatin1String("SQLOLEDB.1"), Qt::CaseInsensitive) == 0) {
    s.Driver = QStringLiteral("QODBC");
    // "host", "host,port" or "host\instance", as SQL Server clients write it.
    QString server = dataSource;
    QString port;
    const qsizetype comma = server.lastIndexOf(QLatin1Char(','));
    if (comma > 0) {
      port = server.mid(comma + 1).trimmed();
      server = server.left(comma).trimmed();
    }
    QString odbc = QStringLiteral("DRIVER={FreeTDS};SERVER=") + OdbcValue(server);
    if (!port.isEmpty()) odbc += QStringLiteral(";PORT=") + OdbcValue(port);
    if (!database.isEmpty()) odbc += QStringLiteral(";DATABASE=") + OdbcValue(database);
    const QString security = ADOConnectionStringValue(ConnectionString, QStringLiteral("Integrated Security"));
    if (security.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0) {
      odbc += QStringLiteral(";Trusted_Connection=Yes");
      s.UserName.clear();
      s.Password.clear();
    }
    odbc += QStringLiteral(";ClientCharset=UTF-8");
    s.DatabaseName = QtOdbcString(odbc, s.UserName, s.Password);
    s.UserName.clear();
    s.Password.clear();
    s.ConnectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
    if (ReadOnly) s.ConnectOptions += QStringLiteral(";SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
    return s;
  }
  if (s.Provider.compare(QLatin1String("MSDASQL.1"), Qt::CaseInsensitive) == 0 ||
      s.Provider.compare(QLatin1String("MSDASQL"), Qt::CaseInsensitive) == 0) {
    s.Driver = QStringLiteral("QODBC");
    // An ODBC data source name, or a whole ODBC string in the extended properties.
    const QString extended = ADOConnectionStringValue(ConnectionString, QStringLiteral("Extended Properties"));
    s.DatabaseName = QtOdbcString(!extended.isEmpty() ? CheckedOdbcText(extended) : CheckedDsn(dataSource),
                                  s.UserName, s.Password);
    s.UserName.clear();
    s.Password.clear();
    s.ConnectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
    if (ReadOnly) s.ConnectOptions += QStringLiteral(";SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
    return s;
  }
  if (IsOracleProvider(s.Provider)) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
      throw EADOException(ProviderError(
          kADOErrorNoProvider, s.Provider,
          QStringLiteral("Поставщик \"%1\" недоступен: клиент Oracle (драйвер QOCI) не установлен").arg(s.Provider)));
    s.Driver = QStringLiteral("QOCI");
    s.DatabaseName = dataSource;
    return s;
  }
  throw EADOException(ProviderError(
      kADOErrorNoProvider, s.Provider,
      QStringLiteral("Поставщик \"%1\" не найден. Возможно, он установлен неправильно.").arg(s.Provider)));
}

void KeepPasswordsOutOfCoreDumps() {
  const TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  if (ini.ReadBool(QStringLiteral("System"), QStringLiteral("CoreDumps"), false)) return;
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

struct TADOConnection::TPreparedCache {
  struct TEntry {
    std::unique_ptr<QSqlQuery> Query;
    quint64 Used = 0;
  };
  std::unordered_map<QString, TEntry> Items;
  std::unordered_map<const QSqlQuery*, QString> Lent;  // taken and not yet handed back
  quint64 Clock = 0;
};

TADOConnection::TADOConnection(const QString& Name) : FName(Name), FPrepared(std::make_unique<TPreparedCache>()) {}

TADOConnection::~TADOConnection() {
  // Datasets outlive nothing of ours: they only forget the connection.
  for (TCustomADODataSet* ds : FDataSets) ds->ConnectionDestroyed();
  FDataSets.clear();
  try {
    Close();
    DropSession();
  } catch (...) {
  }
}

QString TADOConnection::Provider() const {
  return ADOConnectionStringValue(FConnectionString, QStringLiteral("Provider"));
}

void TADOConnection::SetProvider(const QString& Value) {
  QList<QPair<QString, QString>> items{{QStringLiteral("Provider"), Value}};
  for (const TConnectionStringItem& item : ParseADOConnectionString(FConnectionString))
    if (item.Key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0) items.append({item.Key, item.Value});
  FConnectionString = BuildADOConnectionString(items);
}

void TADOConnection::SetConnected(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

void TADOConnection::Fail(const TADOError& Error) {
  FErrors = {Error};
}

TADOError TADOConnection::MakeError(const QSqlError& Error, int32_t Number) const {
  TADOError e;
  e.Number = Number;
  e.Source = FSource;
  e.Description = Error.databaseText().trimmed();
  if (e.Description.isEmpty()) e.Description = Error.driverText();
  const QString code = Error.nativeErrorCode();
  // PostgreSQL reports only its SQL state, which the driver also appends to
  // the message; other servers report their own error numbers.
  if (FServerKind == TServerKind::PostgreSQL || FSource.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
    e.SQLState = code;
    const QString suffix = QLatin1Char('(') + code + QLatin1Char(')');
    if (!code.isEmpty() && e.Description.endsWith(suffix)) e.Description = e.Description.chopped(suffix.size()).trimmed();
  } else {
    bool numeric = false;
    const int native = code.toInt(&numeric);
    if (numeric)
      e.NativeError = native;
    else if (code.size() == 5)
      e.SQLState = code;
  }
  return e;
}

// Whether a statement failed because the session is gone: the server
// stopped or ended it, or the link broke. Its other failures leave the
// session usable.
static bool SessionLost(const QSqlError& Error, const TADOError& e) {
  if (Error.type() == QSqlError::ConnectionError) return true;
  if (e.SQLState.startsWith(QLatin1String("08")) || e.SQLState == QLatin1String("57P01") ||
      e.SQLState == QLatin1String("57P02") || e.SQLState == QLatin1String("57P03"))
    return true;
  static const char* const kTexts[] = {"server closed the connection unexpectedly", "no connection to the server",
                                       "terminating connection", "could not send data to server",
                                       "could not receive data from server", "connection not open",
                                       "SSL SYSCALL error"};
  const QString text = Error.databaseText() + QLatin1Char(' ') + Error.driverText();
  for (const char* t : kTexts)
    if (text.contains(QLatin1String(t), Qt::CaseInsensitive)) return true;
  return false;
}

bool TADOConnection::SchemaChangedError(const QSqlError& Error) {
  // PostgreSQL: "cached plan must not change result type" (a table's columns
  // changed), and tables or columns that are gone or new.
  const QString code = Error.nativeErrorCode();
  return code == QLatin1String("0A000") || code == QLatin1String("42P01") || code == QLatin1String("42703") ||
         Error.databaseText().contains(QLatin1String("cached plan"), Qt::CaseInsensitive);
}

void TADOConnection::TakePrepared(const QString& Text, QSqlQuery& Query) {
  const bool forwardOnly = Query.isForwardOnly();
  const QSql::NumericalPrecisionPolicy precision = Query.numericalPrecisionPolicy();
  auto kept = FPrepared->Items.find(Text);
  if (kept != FPrepared->Items.end()) {
    Query.swap(*kept->second.Query);
    FPrepared->Items.erase(kept);
  } else {
    QSqlQuery fresh(Database());
    if (!fresh.prepare(Text)) throw StatementError(fresh.lastError());
    Query.swap(fresh);
  }
  Query.setForwardOnly(forwardOnly);
  Query.setNumericalPrecisionPolicy(precision);
  FPrepared->Lent[&Query] = Text;
}

void TADOConnection::ReturnPrepared(QSqlQuery& Query) {
  auto lent = FPrepared->Lent.find(&Query);
  if (lent == FPrepared->Lent.end()) return;
  const QString text = lent->second;
  FPrepared->Lent.erase(lent);
  // A failed statement, or one of a session that has gone, stays with its caller.
  if (!FConnected || Query.lastError().isValid() || Query.driver() != Database().driver()) return;
  Query.finish();
  auto& items = FPrepared->Items;
  if (int(items.size()) >= kPreparedStatementCacheSize) {
    auto oldest = items.begin();
    for (auto it = items.begin(); it != items.end(); ++it)
      if (it->second.Used < oldest->second.Used) oldest = it;
    items.erase(oldest);
  }
  TPreparedCache::TEntry entry{std::make_unique<QSqlQuery>(Database()), ++FPrepared->Clock};
  entry.Query->swap(Query);
  items.emplace(text, std::move(entry));
}

void TADOConnection::DropPreparedStatements() { FPrepared->Items.clear(); }

int TADOConnection::PreparedStatementCount() const { return int(FPrepared->Items.size()); }

EADOException TADOConnection::StatementError(const QSqlError& Error) {
  if (SchemaChangedError(Error)) DropPreparedStatements();
  TADOError e = MakeError(Error, kADOErrorInCommand);
  // 25006: a write the read-only transaction refused.
  if (FMode == cmRead && e.SQLState == QLatin1String("25006") && !FWriteRefusal.isEmpty())
    e.Description = FWriteRefusal + QStringLiteral(" (") + e.Description + QLatin1Char(')');
  if (FConnected && SessionLost(Error, e)) {
    // Connected() says so from now on; the Qt session goes at the next open
    // (the failed query may still hold it).
    FConnected = false;
    FInTransaction = false;
    Fail(TADOError{kADOErrorFail, e.NativeError, e.Source, e.Description, e.SQLState});
    return EADOException(FErrors.front());
  }
  Fail(e);
  return EADOException(e);
}

void TADOConnection::DropSession() {
  // The driver goes before the statements kept for it: a statement freed
  // while its driver stands asks the server to deallocate it, and on a
  // session that is gone each of them only fails with a warning.
  std::unordered_map<QString, TPreparedCache::TEntry> kept;
  kept.swap(FPrepared->Items);
  if (!FQtName.isEmpty()) {
    {
      QSqlDatabase db = QSqlDatabase::database(FQtName, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(FQtName);
    FQtName.clear();
  }
}

namespace {

// Qt's PostgreSQL driver runs statements of its own inside open() (the
// server's version, the encoding, the date style) and the session checks
// follow, while libpq's connect_timeout ends with the login: a server that
// logs the user in and then answers nothing would hold the open for good.
// The watchdog bounds them all from the start of the open: past the bound,
// or once the open is cancelled, it shuts down the socket of the driver's
// libpq connection, so libpq's wait ends and every statement after fails at
// once. It only reads the driver's handle (set once, when the login ends)
// and the socket's number, and is stopped before the session is closed;
// the session stays with the thread that opens it.
class TOpenWatchdog {
 public:
  TOpenWatchdog(const QSqlDriver* Driver, int Seconds, const std::atomic<bool>& Cancelled)
      : FDriver(Driver), FCancelled(Cancelled),
        FDeadline(std::chrono::steady_clock::now() + std::chrono::seconds(Seconds > 0 ? Seconds : 0)),
        FBounded(Seconds > 0), FThread([this] { Work(); }) {}
  ~TOpenWatchdog() { Stop(); }
  TOpenWatchdog(const TOpenWatchdog&) = delete;
  TOpenWatchdog& operator=(const TOpenWatchdog&) = delete;

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FDone = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  bool Fired() const { return FFired; }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FDone) {
      const auto now = std::chrono::steady_clock::now();
      if (!FFired && (FCancelled || (FBounded && now >= FDeadline))) FFired = true;
      // The driver's connection, once the login has ended; the driver
      // frees one whose login failed at once and forgets it, so only one
      // seen for a while is a live session's.
      PGconn* conn = Handle();
      if (conn != FSeen) {
        FSeen = conn;
        FSeenAt = now;
      }
      // Again at each step till the open ends.
      if (FFired && conn && now - FSeenAt >= std::chrono::milliseconds(50)) {
        const int socket = PQsocket(conn);
        if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
      }
      FWake.wait_for(lock, std::chrono::milliseconds(20));
    }
  }
  PGconn* Handle() const {
    const QVariant handle = FDriver->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
      return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
  }

  const QSqlDriver* const FDriver;
  const std::atomic<bool>& FCancelled;
  const std::chrono::steady_clock::time_point FDeadline;
  const bool FBounded;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FDone = false;
  std::atomic<bool> FFired{false};
  PGconn* FSeen = nullptr;  // the handle last read, and since when
  std::chrono::steady_clock::time_point FSeenAt;
  std::thread FThread;  // last: it starts once the rest is set
};

// The server a PostgreSQL session's settings name, as the user reads it.
QString ServerText(const TDriverSettings& s) {
  const QString host = s.HostName.isEmpty() ? QStringLiteral("(сокет по умолчанию)") : s.HostName;
  return s.Port > 0 ? host + QLatin1Char(':') + QString::number(s.Port) : host;
}

}  // namespace

void TADOConnection::Open() {
  if (FConnected) return;
  DropSession();  // one that was lost
  if (BeforeConnect) BeforeConnect(*this);
  QString connectionString = FConnectionString;
  QString user = ADOConnectionStringValue(connectionString, QStringLiteral("User ID"));
  QString password = ADOConnectionStringValue(connectionString, QStringLiteral("Password"));
  TConnectOption options = FConnectOptions;
  TEventStatus status = esOK;
  if (OnWillConnect) OnWillConnect(*this, connectionString, user, password, options, status);

  TADOError error;
  bool failed = false;
  FSource = ADOConnectionStringValue(connectionString, QStringLiteral("Provider"));
  if (status == esCancel) {
    error = ProviderError(kADOErrorCancelled, FSource, QStringLiteral("Операция отменена"));
    failed = true;
  } else {
    try {
      // A string may ask for a shorter bound than the connection's, never a longer one.
      int timeout = FConnectionTimeout;
      bool numeric = false;
      const int asked = ADOConnectionStringValue(connectionString, QStringLiteral("Connect Timeout")).toInt(&numeric);
      if (numeric && asked > 0 && (timeout <= 0 || asked < timeout)) timeout = asked;
      const TDriverSettings s = DriverSettingsFor(connectionString, user, password, timeout, FMode == cmRead,
                                                    FUsersOwnFile, FAccountPasswords);
      // The ODBC providers carry the password in the string, not here.
      if (!password.isEmpty() || !s.Password.isEmpty()) KeepPasswordsOutOfCoreDumps();
      if (!QSqlDatabase::isDriverAvailable(s.Driver))
        throw EADOException(ProviderError(kADOErrorNoProvider, s.Provider,
                                          QStringLiteral("Драйвер %1 для поставщика \"%2\" не установлен")
                                              .arg(s.Driver, s.Provider)));
      const QString qtName = QStringLiteral("tavex_ado_%1").arg(++gSessionCounter);
      bool opened = false;
      QSqlError openError;
      const bool postgres = s.Driver == QLatin1String("QPSQL");
      std::optional<TOpenWatchdog> watchdog;
      FOpenCancelled = false;
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(s.Driver, qtName);
        db.setHostName(s.HostName);
        if (s.Port > 0) db.setPort(s.Port);
        db.setDatabaseName(s.DatabaseName);
        db.setUserName(s.UserName);
        db.setPassword(s.Password);
        db.setConnectOptions(s.ConnectOptions);
        if (postgres) watchdog.emplace(db.driver(), timeout, FOpenCancelled);
        opened = db.open();
        if (!opened) openError = db.lastError();
      }
      QString superuser = opened && postgres ? SuperuserRefusalOf(qtName) : QString();
      if (watchdog) {
        watchdog->Stop();
        if (watchdog->Fired()) {
          // Whatever the cut statements left said, the reason is the wait.
          opened = false;
          superuser = FOpenCancelled ? QStringLiteral("Подключение к серверу базы данных %1 отменено").arg(ServerText(s))
                                     : QStringLiteral("Сервер базы данных %1 не ответил за %2 с, и подключение прервано. "
                                                      "Сервер мог принять вход и перестать отвечать: проверьте, что "
                                                      "в настройках подключения указан нужный сервер.")
                                           .arg(ServerText(s))
                                           .arg(timeout);
        }
      }
      if (!superuser.isEmpty()) {
        { QSqlDatabase::database(qtName, false).close(); }
        QSqlDatabase::removeDatabase(qtName);
        error = ProviderError(kADOErrorFail, s.Provider, superuser);
        failed = true;
      } else if (!opened) {
        QSqlDatabase::removeDatabase(qtName);
        error = MakeError(openError, kADOErrorFail);
        if (const QString advice = TlsFailureAdvice(connectionString, error.Description); !advice.isEmpty())
          error.Description += QLatin1Char('\n') + advice;
        failed = true;
      } else {
        FQtName = qtName;
        FServerKind = s.Driver == QLatin1String("QPSQL")   ? TServerKind::PostgreSQL
                      : s.Driver == QLatin1String("QOCI")  ? TServerKind::Oracle
                      : s.Provider.compare(QLatin1String("SQLOLEDB.1"), Qt::CaseInsensitive) == 0
                          ? TServerKind::MSSQLServer
                          : TServerKind::Unknown;
        // The server's notices are counted and the first few logged, never
        // printed to the standard error as libpq would.
        PGconn* conn =
            FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(QSqlDatabase::database(FQtName, false)) : nullptr;
        // A session in clear after one under TLS: the server (or what stands
        // between) no longer encrypts, which the settings let pass.
        const bool tls = conn && PQsslInUse(conn);
        FFellToClearText = FTlsUsed && conn && !tls;
        FTlsUsed = FTlsUsed || tls;
        if (conn)
          PQsetNoticeReceiver(
              conn, [](void* Connection, const PGresult* r) {
                static_cast<TADOConnection*>(Connection)->ServerNotice(PQresultErrorMessage(r));
              },
              this);
      }
    } catch (const EADOException& e) {
      error = e.Error();
      failed = true;
    }
  }

  if (failed) {
    Fail(error);
  } else {
    FConnected = true;
    FInTransaction = false;
  }
  TEventStatus completeStatus = failed ? esErrorsOccured : esOK;
  if (OnConnectComplete) OnConnectComplete(*this, failed ? &error : nullptr, completeStatus);
  // A handler may have connected again (a retry); then the open stands.
  if (failed && !FConnected) throw EADOException(error);
  if (!failed && AfterConnect) AfterConnect(*this);
}

void TADOConnection::Close() {
  if (!FConnected) return;
  if (BeforeDisconnect) BeforeDisconnect(*this);
  for (TCustomADODataSet* ds : QList<TCustomADODataSet*>(FDataSets)) ds->Close();
  if (FInTransaction) {
    QSqlDatabase db = QSqlDatabase::database(FQtName, false);
    db.rollback();
  }
  // A live session frees its prepared statements while its driver stands
  // (Firebird's client aborts the process at exit over statements freed
  // after their attachment); then the session ends.
  DropPreparedStatements();
  DropSession();
  FConnected = false;
  FInTransaction = false;
  // Closed on purpose: no failure stands as the reason it is closed.
  FErrors.clear();
  if (AfterDisconnect) AfterDisconnect(*this);
}

QSqlDatabase TADOConnection::Database() const {
  if (!FConnected) throw EDatabaseError(QStringLiteral("Соединение с базой данных не открыто"));
  return QSqlDatabase::database(FQtName, false);
}

int TADOConnection::BeginTrans() {
  if (!FConnected) Open();
  if (FInTransaction) {
    const TADOError e = ProviderError(kADOErrorFail, FSource, QStringLiteral("Соединение уже находится в транзакции"));
    Fail(e);
    throw EADOException(e);
  }
  QSqlDatabase db = Database();
  if (FMode == cmRead && FServerKind == TServerKind::PostgreSQL) {
    const QString begin = QStringLiteral("START TRANSACTION READ ONLY");
    NotifyStatement(begin);
    QSqlQuery q(db);
    if (!q.exec(begin)) throw StatementError(q.lastError());
  } else {
    NotifyStatement(QStringLiteral("BEGIN"));
    if (!db.transaction()) throw StatementError(db.lastError());
  }
  FInTransaction = true;
  return 1;
}

void TADOConnection::CommitTrans() {
  if (!FInTransaction) {
    const TADOError e = ProviderError(kADOErrorFail, FSource, QStringLiteral("Нет активной транзакции"));
    Fail(e);
    throw EADOException(e);
  }
  QSqlDatabase db = Database();
  NotifyStatement(QStringLiteral("COMMIT"));
  const bool ok = db.commit();
  // A refused commit ends the transaction on the server as well.
  FInTransaction = false;
  if (!ok) throw StatementError(db.lastError());
}

void TADOConnection::RollbackTrans() {
  if (!FInTransaction) {
    const TADOError e = ProviderError(kADOErrorFail, FSource, QStringLiteral("Нет активной транзакции"));
    Fail(e);
    throw EADOException(e);
  }
  QSqlDatabase db = Database();
  NotifyStatement(QStringLiteral("ROLLBACK"));
  const bool ok = db.rollback();
  FInTransaction = false;
  if (!ok) throw StatementError(db.lastError());
}

int TADOConnection::Execute(const QString& SQL) {
  if (!FConnected) Open();
  QSqlQuery q(Database());
  NotifyStatement(SQL);
  LogSkippedNotices();
  const bool ok = q.exec(SQL);
  LogSkippedNotices();
  if (!ok) throw StatementError(q.lastError());
  return q.numRowsAffected();
}

PGconn* PostgreSQLHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  // Qt 6 names the type as the compiler spells it (the struct behind PGconn).
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

const PGresult* PostgreSQLResult(const QSqlQuery& Query) {
  if (Query.isForwardOnly() || !Query.result() || !Query.driver() ||
      Query.driver()->dbmsType() != QSqlDriver::PostgreSQL)
    return nullptr;
  const QVariant handle = Query.result()->handle();
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
    return nullptr;
  const PGresult* r = *static_cast<PGresult* const*>(handle.constData());
  return r && PQresultStatus(r) == PGRES_TUPLES_OK ? r : nullptr;
}

QSqlError LibpqError(PGconn* conn, const PGresult* r) {
  const char* text = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return QSqlError(QStringLiteral("Unable to prepare statement"), QString::fromUtf8(text).trimmed(),
                   QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

TADOConnection::TStatementShape TADOConnection::CheckOneStatement(const QString& SQL,
                                                                  const std::function<void()>& Wait) {
  if (!FConnected) Open();
  if (FServerKind != TServerKind::PostgreSQL) return TStatementShape::Unchecked;
  PGconn* conn = PostgreSQLHandle(Database());
  // Refused rather than run unchecked.
  if (!conn) throw EDatabaseError(QStringLiteral("Нет доступа к сеансу PostgreSQL для проверки инструкции"));
  NotifyStatement(SQL);
  // Qt's driver talks UTF-8 with the server.
  const QByteArray text = SQL.toUtf8();
  if (!PQsendPrepare(conn, "", text.constData(), 0, nullptr)) throw StatementError(LibpqError(conn, nullptr));
  ReadResults(conn, Wait, {});
  if (!PQsendDescribePrepared(conn, "")) throw StatementError(LibpqError(conn, nullptr));
  int fields = 0;
  ReadResults(conn, Wait, {}, [&](const void* r) { fields = PQnfields(static_cast<const PGresult*>(r)); });
  return fields > 0 ? TStatementShape::Rows : TStatementShape::NoRows;
}

TADOConnection::TOwnReadOnlyTransaction::TOwnReadOnlyTransaction(TADOConnection& Connection, void* Conn)
    : FConnection(Connection), FConn(Conn) {
  if (Connection.FMode != cmRead || Connection.FInTransaction) return;
  auto* conn = static_cast<PGconn*>(Conn);
  const QString begin = QStringLiteral("START TRANSACTION READ ONLY");
  Connection.NotifyStatement(begin);
  if (!PQsendQuery(conn, "START TRANSACTION READ ONLY")) throw Connection.StatementError(LibpqError(conn, nullptr));
  Connection.ReadResults(conn, {}, {});
  FBegun = true;
}

TADOConnection::TOwnReadOnlyTransaction::~TOwnReadOnlyTransaction() {
  // A statement that ended the transaction itself (COMMIT, ROLLBACK) leaves
  // none to roll back; it wrote nothing, being read-only.
  if (!FBegun || !FConnection.FConnected) return;
  auto* conn = static_cast<PGconn*>(FConn);
  if (PQtransactionStatus(conn) == PQTRANS_IDLE) return;
  const int abandoned = FConnection.FAbandonedBackend;
  const QList<TADOError> errors = FConnection.FErrors;
  try {
    FConnection.NotifyStatement(QStringLiteral("ROLLBACK"));
    if (PQsendQuery(conn, "ROLLBACK")) FConnection.ReadResults(conn, {}, {});
  } catch (...) {
  }
  // What the statement came to stands.
  FConnection.FAbandonedBackend = abandoned;
  if (FConnection.FConnected) FConnection.FErrors = errors;
}

int TADOConnection::ExecuteCheckedStatement(const std::function<void()>& Wait) {
  PGconn* conn = FConnected && FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(Database()) : nullptr;
  if (!conn) throw EDatabaseError(QStringLiteral("Нет проверенной инструкции для выполнения"));
  if (!PQsendQueryPrepared(conn, "", 0, nullptr, nullptr, nullptr, 0)) throw StatementError(LibpqError(conn, nullptr));
  return ReadResults(conn, Wait, {});
}

int TADOConnection::ExecuteWaiting(const QString& SQL, const std::function<void()>& Wait) {
  if (!FConnected) Open();
  PGconn* conn = FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(Database()) : nullptr;
  if (!conn) return Execute(SQL);
  TOwnReadOnlyTransaction own(*this, conn);
  NotifyStatement(SQL);
  const QByteArray text = SQL.toUtf8();
  if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
    throw StatementError(LibpqError(conn, nullptr));
  return ReadResults(conn, Wait, {});
}

namespace {

// The bound a read keeps to: the caller's, else the connection's own
// (Limit bytes the answer may bring; 0: none); empty when there is none.
std::function<bool(qint64)> AnswerBound(const std::function<bool(qint64)>& Arriving, qint64 Limit) {
  if (Arriving) return Arriving;
  if (Limit <= 0) return {};
  return [Limit](qint64 Arrived) { return Arrived <= Limit; };
}

// libpq's socket given a counted pair for a read with a bound; none without.
std::unique_ptr<TCountedSocket> CountedFor(int Socket, bool Bounded) {
  if (!Bounded) return nullptr;
  auto counted = std::make_unique<TCountedSocket>(Socket);
  if (!counted->Valid()) throw EDatabaseError(QStringLiteral("Не удалось подготовить чтение строк с пределом размера"));
  return counted;
}

// Whether the socket has input, waiting at most TimeoutMs.
bool Readable(int Socket, int TimeoutMs) {
  pollfd fd{Socket, POLLIN, 0};
  return ::poll(&fd, 1, TimeoutMs) > 0;
}

// The rows a command touched, as the server counts them; -1: unknown.
int RowsTouched(PGresult* r) {
  bool ok = false;
  const int n = QByteArray(PQcmdTuples(r)).toInt(&ok);
  return ok ? n : -1;
}

// Why a result's state is refused (a COPY, or a state the reader cannot
// end); empty for a state the statement may give.
QString RefusedState(TPgResultKind Kind, const PGresult* r) {
  switch (Kind) {
    case TPgResultKind::CopyOut: return QStringLiteral("Инструкция COPY TO STDOUT здесь не выполняется");
    case TPgResultKind::CopyIn: return QStringLiteral("Инструкция COPY FROM STDIN здесь не выполняется");
    case TPgResultKind::CloseSession:
      return QStringLiteral("Сервер ответил в неожиданном состоянии (%1)")
          .arg(QString::fromLatin1(PQresStatus(PQresultStatus(r))));
    default: return {};
  }
}

// A COPY TO STDOUT stopped: libpq ends the statement only once the data
// sent till then is read, so it is thrown away as it comes. Receive waits
// for input, false once the link is gone.
void DiscardCopyData(PGconn* conn, const std::function<bool()>& Receive) {
  for (;;) {
    char* data = nullptr;
    const int n = PQgetCopyData(conn, &data, 1);
    if (data) PQfreemem(data);
    if (n > 0) continue;
    if (n < 0 || !Receive()) break;
  }
}

// Why a statement's session was closed: its answer passed the size bound
// (Cut), a state refused, or a cancel it did not obey in time.
TADOError AbandonedError(const QString& Source, bool Cut, const QString& Refusal, bool CallerBound) {
  TADOError e =
      ProviderError(kADOErrorSessionAbandoned, Source,
                    Cut ? QStringLiteral("Ответ сервера превысил предел размера: сеанс закрыт")
                    : Refusal.isEmpty()
                        ? QStringLiteral("Инструкция не остановилась через %1 с после отмены: сеанс закрыт")
                              .arg(TADOConnection::kStatementStopGraceMs / 1000.0)
                        : Refusal + QStringLiteral(": сеанс закрыт"));
  if (Cut && !CallerBound) e.Number = kADOErrorDataOverflow;
  return e;
}

}  // namespace

// One statement's results being read: the state ReadResults' steps share.
class TADOConnection::TResultsReading {
 public:
  TResultsReading(TADOConnection& Connection, PGconn* Conn, const std::function<void()>& Wait,
                  const std::function<bool(const void*)>& Row, const std::function<void(const void*)>& Described,
                  const std::function<bool(qint64)>& Arriving)
      : FConnection(Connection),
        FConn(Conn),
        FSocket(PQsocket(Conn)),
        FWait(Wait),
        FRow(Row),
        FDescribed(Described),
        FArriving(AnswerBound(Arriving, Connection.FAnswerLimit)),
        FCounted(CountedFor(FSocket, bool(FArriving))) {}

  // Every result till libpq has no more.
  void ReadAll() {
    for (;;) {
      while (PQisBusy(FConn))
        if (!Receive()) break;
      PGresult* r = PQgetResult(FConn);
      FConnection.FParsedAt = FConnection.FArrived;
      if (!r) break;
      TPGResult result(r, &PQclear);
      Take(result);
      if (TClock::now() - FWaited >= kStep) Wait();
    }
  }

  // Wait or Row raised: the statement is stopped and its results taken
  // off the session (never waiting past the grace), so it is idle again.
  void Unwind() {
    FStopped = true;
    FUnwinding = true;
    FConnection.CancelStatement();
    try {
      ReadAll();
    } catch (...) {
    }
    Closed();
  }

  // What the statement came to once read: the rows the last command
  // touched, or the error that ended it.
  int Outcome(bool CallerBound) {
    if (Closed()) {
      const TADOError e = AbandonedError(FConnection.FSource, FCut, FRefusal, CallerBound);
      FConnection.Fail(e);
      // Rows read before a stop stand; the next statement opens a new session.
      if (FStopped && !(FCut && !CallerBound)) return FRows;
      throw EADOException(e);
    }
    if (FStopped) return FRows;
    // The state refused says why; the server's failure follows from ending it.
    if (!FRefusal.isEmpty()) {
      const TADOError e = ProviderError(kADOErrorInCommand, FConnection.FSource, FRefusal);
      FConnection.Fail(e);
      throw EADOException(e);
    }
    if (FFailure) throw FConnection.StatementError(LibpqError(FConn, FFailure.get()));
    return FRows;
  }

  bool Stopped() const { return FStopped; }

 private:
  using TClock = std::chrono::steady_clock;
  static constexpr auto kStep = std::chrono::milliseconds(50);

  // One result as its state asks.
  void Take(TPGResult& Result) {
    PGresult* r = Result.get();
    const TPgResultKind kind = PgResultKind(PQresultStatus(r));
    FCopies = kind == TPgResultKind::CopyOut || kind == TPgResultKind::CopyIn ? FCopies + 1 : 0;
    if (FCopies > 2) Abandon();
    if (FRefusal.isEmpty()) FRefusal = RefusedState(kind, r);
    switch (kind) {
      case TPgResultKind::Rows:
        if (!FStopped && FRow && !FRow(r)) {
          FStopped = true;
          FConnection.CancelStatement();
        }
        break;
      case TPgResultKind::Done:
        if (FDescribed) FDescribed(r);
        FRows = RowsTouched(r);
        break;
      case TPgResultKind::Failed:
        if (!FFailure) FFailure = std::move(Result);
        break;
      case TPgResultKind::CopyOut:
        FConnection.CancelStatement();
        DiscardCopyData(FConn, [this] { return Receive(); });
        break;
      case TPgResultKind::CopyIn:
        // Ended with no data: the server fails the statement with this text.
        if (PQputCopyEnd(FConn, "COPY FROM STDIN is not accepted") < 0) Abandon();
        break;
      case TPgResultKind::CloseSession:
        Abandon();
        break;
    }
  }

  // Until input comes, at most one step; false once the link is gone.
  // Through a counted socket, the row under way is stopped as it comes in,
  // before libpq holds more of it than the caller allows.
  bool Receive() {
    bool ready = false;
    if (FCounted) {
      ready = FCounted->Pump(int(kStep.count()),
                             [this](qint64 Total) { return FArriving(Total - FConnection.FParsedAt); });
      FConnection.FArrived = FCounted->Handed();
      if (FCounted->Refused() && !FCut) {
        // The server may be blocked writing the row, where no cancel
        // reaches it: the session is closed after the cancel.
        FStopped = true;
        FCut = true;
        FConnection.CancelStatement();
        Abandon();
      }
    } else {
      ready = Readable(FSocket, int(kStep.count()));
    }
    if (ready && !PQconsumeInput(FConn)) return false;
    if (!ready || TClock::now() - FWaited >= kStep) Wait();
    return true;
  }

  void Wait() {
    FWaited = TClock::now();
    if (FConnection.FCancelSent.isValid() && FConnection.FCancelSent.hasExpired(kStatementStopGraceMs)) {
      // Deaf to its cancel: its server process may compute on after the
      // session is closed, which the caller may want to wait out.
      if (!FAbandoned) FConnection.FAbandonedBackend = PQbackendPID(FConn);
      Abandon();
    }
    if (!FUnwinding && FWait) FWait();
  }

  void Abandon() {
    if (FAbandoned) return;
    FAbandoned = true;
    if (FCounted) FCounted->Shutdown();
    ::shutdown(FSocket, SHUT_RDWR);
  }

  // The server did not end the statement in time after its cancel: the
  // session is closed on this side, so libpq ends every state at once.
  bool Closed() {
    if (!FAbandoned) return false;
    FConnection.FConnected = false;
    FConnection.FInTransaction = false;
    return true;
  }

  TADOConnection& FConnection;
  PGconn* const FConn;
  const int FSocket;
  const std::function<void()>& FWait;
  const std::function<bool(const void*)>& FRow;
  const std::function<void(const void*)>& FDescribed;
  const std::function<bool(qint64)> FArriving;
  const std::unique_ptr<TCountedSocket> FCounted;
  bool FStopped = false, FAbandoned = false, FUnwinding = false, FCut = false;
  TPGResult FFailure{nullptr, &PQclear};
  QString FRefusal;  // a state the server was not asked for
  int FRows = -1;
  int FCopies = 0;  // COPY states in a row: one that does not end closes the session
  TClock::time_point FWaited = TClock::now();
};

int TADOConnection::ReadResults(void* Conn, const std::function<void()>& Wait,
                                const std::function<bool(const void*)>& Row,
                                const std::function<void(const void*)>& Described, bool* Stopped,
                                const std::function<bool(qint64)>& Arriving) {
  auto* conn = static_cast<PGconn*>(Conn);
  LogSkippedNotices();
  FStatementNotices = 0;
  FArrived = FParsedAt = 0;
  FAbandonedBackend = 0;
  std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> cancel(PQgetCancel(conn), &PQfreeCancel);
  FRunning = cancel.get();
  FCancelSent.invalidate();
  const auto done = qScopeGuard([this] {
    FRunning = nullptr;
    FCancelSent.invalidate();
    LogSkippedNotices();
  });
  TResultsReading reading(*this, conn, Wait, Row, Described, Arriving);
  try {
    reading.ReadAll();
  } catch (...) {
    reading.Unwind();
    throw;
  }
  if (Stopped) *Stopped = reading.Stopped();
  return reading.Outcome(bool(Arriving));
}

void TADOConnection::CancelStatement() {
  // Once for each statement: the clock of its grace runs from the first.
  if (!FRunning || FCancelSent.isValid()) return;
  FCancelSent.start();
  char error[256];
  PQcancel(static_cast<PGcancel*>(FRunning), error, sizeof error);
}

void TADOConnection::ServerNotice(const char* Text) {
  FParsedAt = FArrived;
  ++FNotices;
  if (++FStatementNotices > kLoggedNotices) return;
  const TServerNoticeLog log = ServerNoticeLog();
  if (!log) return;
  try {
    log(QStringLiteral("Сообщение сервера: ") + QString::fromUtf8(Text).trimmed());
  } catch (...) {
    // A notice never fails the statement that raised it.
  }
}

void TADOConnection::LogSkippedNotices() {
  const int skipped = FStatementNotices - kLoggedNotices;
  FStatementNotices = 0;
  const TServerNoticeLog log = ServerNoticeLog();
  if (skipped <= 0 || !log) return;
  try {
    log(QStringLiteral("Ещё %1 сообщений сервера не записаны").arg(skipped));
  } catch (...) {
  }
}

bool TADOConnection::TlsInUse() const {
  if (!FConnected || FServerKind != TServerKind::PostgreSQL) return false;
  PGconn* conn = PostgreSQLHandle(QSqlDatabase::database(FQtName, false));
  return conn && PQsslInUse(conn);
}

bool TADOConnection::Ping() {
  if (!FConnected) return false;
  // A statement under way answers for the session itself.
  if (FRunning) return true;
  PGconn* conn = FServerKind == TServerKind::PostgreSQL ? PostgreSQLHandle(Database()) : nullptr;
  if (conn && FInTransaction) {
    // Inside a caller's transaction nothing is sent: what the server said
    // meanwhile is read off the socket, where a stopped server has left
    // its farewell and the end of the stream.
    // The farewell and the end of the stream may come in two reads.
    bool standing = true;
    for (int read = 0; read < 2 && standing; ++read) standing = PQconsumeInput(conn) && PQstatus(conn) == CONNECTION_OK;
    if (standing) return true;
    StatementError(LibpqError(conn, nullptr));
    if (FConnected) {
      // Read as lost whatever words libpq found for it.
      FConnected = false;
      FInTransaction = false;
      Fail(TADOError{kADOErrorFail, 0, QStringLiteral("libpq"), QStringLiteral("no connection to the server"),
                     QStringLiteral("08006")});
    }
    return false;
  }
  QSqlQuery q(Database());
  const QString text = FServerKind == TServerKind::Oracle ? QStringLiteral("SELECT 1 FROM DUAL") : QStringLiteral("SELECT 1");
  if (q.exec(text)) return true;
  // A refusal that leaves the session standing still says it answers.
  StatementError(q.lastError());
  return FConnected;
}

void TADOConnection::Attach(TCustomADODataSet* DataSet) {
  if (!FDataSets.contains(DataSet)) FDataSets.append(DataSet);
}

void TADOConnection::Detach(TCustomADODataSet* DataSet) { FDataSets.removeAll(DataSet); }

}  // namespace tavex
