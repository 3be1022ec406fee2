// What a connection string asks of Qt's drivers (DriverSettingsFor): the
// ODBC strings checked, PostgreSQL's TLS mode and the password a document's
// connection may take, and the words the user is told of TLS.
#include "platform/data/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <pwd.h>
#include <unistd.h>
#include <sys/prctl.h>

#include "platform/data/connection_internal.h"
#include "platform/data/connection_string.h"
#include "platform/data/odbc_catalog.h"
#include "platform/registry/registry.h"

namespace tavex {
namespace {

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

}  // namespace tavex
