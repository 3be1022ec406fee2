/*
 * Turns connection settings into an ADO connection string and back, applies them to the main
 * connection, and keeps them per user in the registry, with passwords in scrambled files beside
 * it. LoadDBConnectionSettings fills the settings, DBConnectionString lays them out by provider,
 * and BuildConnectionString hands the text to the work module's connection. The registry section
 * is shared state: OwnSettings reads it anew on each call, and SavedPasswordFileName compares
 * against it to pick a password file, so the user's settings must be written before their
 * password. For a project's settings, ServerIdentity, ForeignServerText and the approval functions
 * compare the server with the user's, describe it and remember the answer.
 */
#include "db/connection/connection_settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/log/log.h"
#include "core/text/scramble.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/registry/registry.h"
#include "platform/system/save_file.h"

namespace tavex {
namespace {

// Loading, saving, OwnSettings and the project approvals open this one key; another value would
// detach them from what is already kept.
const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");
const QString kSection = QStringLiteral("DB");

// The same rights as the mode 0600 that WritePasswordFile asks for, in Qt's flags.
const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A mask: when permissions & kOthers is not zero, the group or other accounts hold some right to
// the file.
const auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
// Tells a scrambled file from one in clear. ReadPasswordFileAt takes a text without this prefix
// for the password itself, so it must match the start of what ScrambleString writes.
const QString kEncryptedPrefix = QStringLiteral("TXS1:");

// Does not return, so a caller needs no path of its own after a failure. The message names the
// file and not the password.
[[noreturn]] void PasswordFileError(const QString& path) {
  throw ERegistryException(QStringLiteral("Не удалось сохранить пароль в файл %1").arg(path));
}

// Readable by its owner only from the first byte, and checked again after
// the rename (a file left by another program keeps its own mode).
void WritePasswordFile(const QString& path, const QString& password) {
  // The folder may not exist yet when the first password is stored.
  QDir().mkpath(QFileInfo(path).absolutePath());
  try {
    // Scrambling runs first, as an argument of the call. If it raises, nothing has been written
    // and the former file stays; EScrambleError is not caught here and reaches the caller.
    SaveFileContents(path, ScrambleString(password).toUtf8(), 0600);
  } catch (const ESaveFileError&) {
    PasswordFileError(path);
  }
  // Rights are changed only when group or other bits are still set. A file that cannot be narrowed
  // counts as a failed save, though its contents are already written.
  if ((QFile::permissions(path) & kOthers) && !QFile::setPermissions(path, kOwnerOnly)) PasswordFileError(path);
}

// Letter case is ignored here, so "postgresql.1" and "PostgreSQL.1" give the same ConnectionKey.
// DBConnectionString, in contrast, compares provider names exactly.
bool IsPostgres(const TDBConnectionSettings& s) {
  return s.Provider.compare(QLatin1String("PostgreSQL.1"), Qt::CaseInsensitive) == 0;
}

// The server as the driver reads it, with the port the client takes when
// none is written (PostgreSQL: a trailing ":port" for the whole list of
// hosts); host names in lower case, socket folders as they stand.
QString ServerAndPort(const TDBConnectionSettings& s) {
  // Other providers get no port handling: "SRV,1433" becomes "srv,1433" and is compared as plain
  // text.
  if (!IsPostgres(s)) return s.ServerName.trimmed().toLower();
  QString hosts = s.ServerName.trimmed();
  QString port = QStringLiteral("5432");
  // The first group is greedy, so the last colon followed by digits up to the end splits off the
  // port: "db.example:5433" gives "db.example" and "5433". A text without such an ending keeps
  // 5432.
  static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d+)$"));
  if (const auto m = withPort.match(hosts); m.hasMatch()) {
    hosts = m.captured(1);
    port = m.captured(2);
  }
  QStringList out;
  for (QString host : hosts.split(QLatin1Char(','))) {
    host = host.trimmed();
    // A folder path or a name starting with "@" may differ by case alone, so lowering it could
    // merge two sockets. For example "DB1, /Tmp:5433" becomes "db1,/Tmp:5433"; an empty server
    // name becomes ":5432".
    out << (host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@')) ? host : host.toLower());
  }
  return out.join(QLatin1Char(',')) + QLatin1Char(':') + port;
}

// Names the connection a password belongs to. The TLS settings and the authentication kind are
// left out, so changing them keeps the saved password. The line breaks hold the fields apart:
// without them "ab" + "c" and "a" + "bc" would give one key. Database and user names keep their
// case.
QString ConnectionKey(const TDBConnectionSettings& s) {
  return s.Provider.toLower() + QLatin1Char('\n') + ServerAndPort(s) + QLatin1Char('\n') + s.DBName +
         QLatin1Char('\n') + s.UserName;
}

// SHA-256 gives 64 hex digits, of which the first 32 (128 bits) are kept. The result serves as
// part of a file name and as a registry value name, so another hash or length would lose the
// passwords and approvals stored under the old names.
QString HashName(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// Holds one Boolean for each approved pair of project and server, under a hashed name.
const QString kProjectServersSection = QStringLiteral("ProjectServers");

// Quotes a value where its text calls for it; "user" stays as it is.
QString Q(const QString& value) { return QuoteADOValue(value); }
// Quotes even a plain value, so that the password "pw" is written as "pw" within quotation marks.
QString QAlways(const QString& value) { return QuoteADOValue(value, true); }

// Values are text; a Boolean is an integer that is not 0; an unreadable one
// gives the default.
bool ReadBoolText(const TRegIniFile& ini, const QString& name, bool defaultValue) {
  bool ok = false;
  // A missing value reads as an empty text, which is no number and so gives the default as well.
  // "0" is false, "1" and "-1" are true, and "letters" or "true" give the default.
  const int value = ini.ReadString(kSection, name, QString()).trimmed().toInt(&ok);
  return ok ? value != 0 : defaultValue;
}

// The user's own connection as the registry names it (no password read).
TDBConnectionSettings OwnSettings() {
  // Opened for each call, so the result follows the latest save. The defaults below must agree
  // with those in LoadDBConnectionSettings; otherwise a user with an empty registry would be taken
  // for a different connection than the one loaded.
  const TRegIniFile ini(kSettingsKey);
  TDBConnectionSettings s;
  s.Provider = ini.ReadString(kSection, QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1"));
  s.ServerName = ini.ReadString(kSection, QStringLiteral("ServerName"), QString());
  s.DBName = ini.ReadString(kSection, QStringLiteral("DBName"), QString());
  s.UserName = ini.ReadString(kSection, QStringLiteral("UserName"), QStringLiteral("sa"));
  s.UseNtAuthorization = ReadBoolText(ini, QStringLiteral("UseNTAuthorization"), false);
  s.SslMode = ini.ReadString(kSection, QStringLiteral("SSLMode"), QString()).trimmed();
  s.SslRootCert = ini.ReadString(kSection, QStringLiteral("SSLRootCert"), QString());
  return s;
}

}  // namespace

// The provider name selects the layout by exact comparison; an unknown one yields just the
// "Provider=" part. Keys written here have to be among those ParseConnectionString reads, or a
// changed setting would not show up in SameConnectionString.
QString DBConnectionString(const TDBConnectionSettings& s) {
  QString out = QStringLiteral("Provider=") + Q(s.Provider);
  if (s.Provider == QLatin1String("SQLOLEDB.1")) {
    out += QStringLiteral(";Data Source=") + Q(s.ServerName) +
           QStringLiteral(";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;") +
           QStringLiteral("Initial Catalog=") + Q(s.DBName);
    // Under Windows authentication neither user nor password is written, so parsing this string
    // back gives both as empty.
    if (s.UseNtAuthorization)
      out += QStringLiteral(";Integrated Security=SSPI");
    else
      out += QStringLiteral(";User ID=") + Q(s.UserName) + QStringLiteral(";Persist Security Info=True;Password=") +
             QAlways(s.Password);
  } else if (s.Provider == QLatin1String("PostgreSQL.1")) {
    // The database goes under "Location" here, not "Initial Catalog"; ParseConnectionString looks
    // for both.
    out += QStringLiteral(";Password=") + QAlways(s.Password) + QStringLiteral(";User ID=") + Q(s.UserName) +
           QStringLiteral(";Data Source=") + Q(s.ServerName) + QStringLiteral(";Location=") + Q(s.DBName) +
           QStringLiteral(";Extended properties=\"\"");
    // An empty mode is left out rather than written as some default. ServerIdentity and
    // ForeignServerText ask OpenedSslMode which mode such a string is opened with.
    if (!s.SslMode.isEmpty()) out += QStringLiteral(";SSL Mode=") + Q(s.SslMode);
    if (!s.SslRootCert.isEmpty()) out += QStringLiteral(";Root Certificate=") + Q(s.SslRootCert);
  } else if (s.Provider == QLatin1String("MSDAORA.1") || s.Provider == QLatin1String("OraOLEDB.Oracle.1")) {
    // This layout has no part for DBName: a database name in the settings is dropped.
    out += QStringLiteral(";Password=") + QAlways(s.Password) + QStringLiteral(";User ID=") + Q(s.UserName) +
           QStringLiteral(";Data Source=") + Q(s.ServerName);
  } else if (s.Provider == QLatin1String("MSDASQL.1")) {
    // The data source alone is written; user, password and database do not reach the string.
    out += QStringLiteral(";Data Source=") + Q(s.ServerName);
  }
  return out;
}

// Replaces eight fields even where the string lacks the part: a string without "User ID" turns the
// default "sa" into an empty name. SavePassword, AutoConnect and UseRegistryDBSettings are not
// part of a string and keep their values.
void SetDBConnectionString(TDBConnectionSettings& Settings, const QString& ConnectionString) {
  const TConnectionString parsed = ParseConnectionString(ConnectionString);
  Settings.Provider = parsed.Provider;
  Settings.ServerName = parsed.ServerName;
  Settings.DBName = parsed.DBName;
  Settings.UserName = parsed.UserName;
  Settings.Password = parsed.Password;
  Settings.UseNtAuthorization = parsed.UseNtAuthorization;
  Settings.SslMode = parsed.SslMode;
  Settings.SslRootCert = parsed.SslRootCert;
}

QString GetConnectionStringValue(const QString& ConnectionString, const QString& Key) {
  return ADOConnectionStringValue(ConnectionString, Key);
}

// Reads each part on its own by its key, so the order of the parts does not matter and a missing
// one stays empty. No error is raised for a text that holds none of them.
TConnectionString ParseConnectionString(const QString& ConnectionString) {
  TConnectionString r;
  r.Provider = GetConnectionStringValue(ConnectionString, QStringLiteral("Provider"));
  r.ServerName = GetConnectionStringValue(ConnectionString, QStringLiteral("Data Source"));
  r.DBName = GetConnectionStringValue(ConnectionString, QStringLiteral("Initial Catalog"));
  // An empty "Initial Catalog" is treated like a missing one, so "Location" is then used.
  if (r.DBName.isEmpty()) r.DBName = GetConnectionStringValue(ConnectionString, QStringLiteral("Location"));
  r.UserName = GetConnectionStringValue(ConnectionString, QStringLiteral("User ID"));
  r.Password = GetConnectionStringValue(ConnectionString, QStringLiteral("Password"));
  // Only the value SSPI counts, in upper or lower case; "True" would read as no Windows
  // authentication.
  r.UseNtAuthorization = GetConnectionStringValue(ConnectionString, QStringLiteral("Integrated Security"))
                             .compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0;
  r.SslMode = GetConnectionStringValue(ConnectionString, QStringLiteral("SSL Mode"));
  r.SslRootCert = GetConnectionStringValue(ConnectionString, QStringLiteral("Root Certificate"));
  return r;
}

// Compares just the eight parsed parts. Two strings that differ in their order or in "Packet Size"
// are the same, and so cause no reconnection in BuildConnectionString.
bool SameConnectionString(const QString& A, const QString& B) {
  return ParseConnectionString(A) == ParseConnectionString(B);
}

QString MaskConnectionPassword(const QString& ConnectionString) {
  return MaskConnectionStringPassword(ConnectionString);
}

// The old and the new string are logged before anything changes, both masked. An equal string
// leaves the connection alone, so calling this repeatedly with the same settings does not break
// open work.
void BuildConnectionString(const TDBConnectionSettings& Settings, TDBWorkModule& Module) {
  TADOConnection& connection = *Module.ADOConnection();
  const QString newString = DBConnectionString(Settings);
  LogMessage(QStringLiteral(">>>BuildConnectionString"), lpMain);
  LogMessage(QStringLiteral("Old string = %1").arg(MaskConnectionPassword(connection.ConnectionString())), lpMain);
  LogMessage(QStringLiteral("New string = %1").arg(MaskConnectionPassword(newString)), lpMain);
  try {
    // Read before Close, which would lose the state to restore.
    const bool wasOpen = connection.Connected();
    if (!SameConnectionString(connection.ConnectionString(), newString)) {
      connection.Close();
      connection.SetConnectionString(newString);
      // With AutoConnect a connection that was closed gets SetConnected(false) and stays closed.
      // Without it an open connection is left closed after the change, and opening it is up to the
      // caller.
      if (Settings.AutoConnect) connection.SetConnected(wasOpen);
    }
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) при автоподключении к базе в процедуре BuildConnectionString)")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()),
               lpMain);
    LogMessage(QStringLiteral("Сформированная строка подключения: %1)").arg(MaskConnectionPassword(newString)), lpMain);
    throw;
  }
  // Not reached when reopening raised: the connection then already has the new string, while
  // DBName is not set here.
  Module.DBName = Settings.DBName;
  LogMessage(QStringLiteral("<<<BuildConnectionString"), lpMain);
}

// The file lies beside the user's registry file, so whatever moves the registry's folder moves the
// password too.
QString SavedPasswordFileName() {
  return QFileInfo(RegistryFileName(HKEY_CURRENT_USER)).absoluteDir().filePath(QStringLiteral("TavexPower.dbpass"));
}

bool ReadSavedPassword(QString& Password) { return ReadPasswordFileAt(SavedPasswordFileName(), Password); }

// The answer depends on the registry at the time of the call: the fixed name for a connection with
// the same key as the user's own, otherwise "TavexPower.", 32 hex digits and ".dbpass". After the
// user's settings change, the same argument may therefore give another file.
QString SavedPasswordFileName(const TDBConnectionSettings& For) {
  const QString key = ConnectionKey(For);
  if (key == ConnectionKey(OwnSettings())) return SavedPasswordFileName();
  return PrivatePasswordFileName(QStringLiteral("TavexPower.%1.dbpass").arg(HashName(key)));
}

bool ReadSavedPassword(const TDBConnectionSettings& For, QString& Password) {
  return ReadPasswordFileAt(SavedPasswordFileName(For), Password);
}

QString PrivatePasswordFileName(const QString& Name) {
  return QFileInfo(RegistryFileName(HKEY_CURRENT_USER)).absoluteDir().filePath(Name);
}

bool ReadPrivatePassword(const QString& Name, QString& Password) {
  return ReadPasswordFileAt(PrivatePasswordFileName(Name), Password);
}

void StorePrivatePassword(const QString& Name, const QString& Password) {
  // An empty password is stored as the absence of the file, and ReadPrivatePassword then returns
  // false. Removing a file that is not there is no error.
  if (Password.isEmpty()) QFile::remove(PrivatePasswordFileName(Name));
  else WritePasswordFile(PrivatePasswordFileName(Name), Password);
}

// Serves the user's, a project's and the named private passwords alike. Reading can also change
// the file: it narrows its rights or replaces clear text by scrambled text.
bool ReadPasswordFileAt(const QString& path, QString& Password) {
  QFile file(path);
  // Password keeps its former value on this path, unlike the failed unscrambling below, which
  // leaves it empty.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString stored = QString::fromUtf8(file.readAll());
  // Closed before WritePasswordFile replaces the file at the same path.
  file.close();
  if (stored.startsWith(kEncryptedPrefix)) {
    // Made with another user's key, or changed since: as good as none.
    Password = UnscrambleString(stored);
    if (Password.isEmpty()) return false;
    // Narrowing the rights is an attempt whose failure does not matter to the caller: the password
    // has been read and is returned.
    if (QFile::permissions(path) & kOthers) QFile::setPermissions(path, kOwnerOnly);
    return true;
  }
  // A file of an older version holds the password in clear: it is rewritten
  // encrypted the first time it is read.
  Password = stored;
  // A failed rewrite is logged and not raised, since the password itself is known. The file then
  // stays in clear, and the next read tries again.
  try {
    WritePasswordFile(path, Password);
  } catch (const Exception& e) {
    LogMessage(e.Message(), lpMain);
  }
  return true;
}

// For the user's own settings the registry must already hold the new values, because the file name
// is found by comparing with them.
void StoreSavedPassword(const TDBConnectionSettings& Settings) {
  const QString path = SavedPasswordFileName(Settings);
  if (Settings.SavePassword)
    WritePasswordFile(path, Settings.Password);
  else
    QFile::remove(path);
}

// Fills the settings from the registry and the password from its file. UseRegistryDBSettings is
// not touched.
void LoadDBConnectionSettings(TDBConnectionSettings& Settings) {
  TRegIniFile ini(kSettingsKey);
  Settings.Provider = ini.ReadString(kSection, QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1"));
  Settings.ServerName = ini.ReadString(kSection, QStringLiteral("ServerName"), QString());
  Settings.DBName = ini.ReadString(kSection, QStringLiteral("DBName"), QString());
  Settings.UserName = ini.ReadString(kSection, QStringLiteral("UserName"), QStringLiteral("sa"));
  Settings.SavePassword = ReadBoolText(ini, QStringLiteral("SavePassword"), false);
  // The caller may pass settings that were in use before; with SavePassword off their old password
  // must not survive the load.
  Settings.Password.clear();
  bool migrate = false;
  if (Settings.SavePassword) {
    // The file comes first, and the registry's value is looked at only when the file gives no
    // password.
    if (!ReadSavedPassword(Settings.Password) && ini.ValueExists(kSection, QStringLiteral("Password"))) {
      Settings.Password = ini.ReadString(kSection, QStringLiteral("Password"), QString());
      // Only noted here. SaveDBConnectionSettings writes the whole set, and AutoConnect, the
      // authentication and the TLS values are not loaded yet; saving now would overwrite them with
      // whatever the caller passed in.
      migrate = true;
    }
  }
  Settings.AutoConnect = ReadBoolText(ini, QStringLiteral("AutoConnect"), false);
  Settings.UseNtAuthorization = ReadBoolText(ini, QStringLiteral("UseNTAuthorization"), false);
  Settings.SslMode = ini.ReadString(kSection, QStringLiteral("SSLMode"), QString()).trimmed();
  Settings.SslRootCert = ini.ReadString(kSection, QStringLiteral("SSLRootCert"), QString());
  // A password an older version left in the registry moves to its own file.
  if (migrate) SaveDBConnectionSettings(Settings);
}

void SaveDBConnectionSettings(const TDBConnectionSettings& Settings) {
  TRegIniFile ini(kSettingsKey);
  // These four values form ConnectionKey, so they must be written before StoreSavedPassword below.
  // With the old server still in the registry, the new password would go to a hashed file, where
  // LoadDBConnectionSettings does not look.
  ini.WriteString(kSection, QStringLiteral("Provider"), Settings.Provider);
  ini.WriteString(kSection, QStringLiteral("ServerName"), Settings.ServerName);
  ini.WriteString(kSection, QStringLiteral("DBName"), Settings.DBName);
  ini.WriteString(kSection, QStringLiteral("UserName"), Settings.UserName);
  // Written as "1" or "0", the form ReadBoolText understands.
  ini.WriteString(kSection, QStringLiteral("SavePassword"), Settings.SavePassword ? QStringLiteral("1") : QStringLiteral("0"));
  if (ini.ValueExists(kSection, QStringLiteral("Password"))) ini.DeleteKey(kSection, QStringLiteral("Password"));
  // Writes the password file or, with SavePassword off, removes it.
  StoreSavedPassword(Settings);
  ini.WriteString(kSection, QStringLiteral("AutoConnect"), Settings.AutoConnect ? QStringLiteral("1") : QStringLiteral("0"));
  ini.WriteString(kSection, QStringLiteral("UseNTAuthorization"),
                  Settings.UseNtAuthorization ? QStringLiteral("1") : QStringLiteral("0"));
  ini.WriteString(kSection, QStringLiteral("SSLMode"), Settings.SslMode);
  ini.WriteString(kSection, QStringLiteral("SSLRootCert"), Settings.SslRootCert);
}

void LoadAskForLogin(TADOConnection& Connection) {
  TRegIniFile ini(kSettingsKey);
  // Without a stored value the login prompt is switched off.
  Connection.SetLoginPrompt(ReadBoolText(ini, QStringLiteral("AskForLogin"), false));
}

void SaveAskForLogin(const TADOConnection& Connection) {
  TRegIniFile ini(kSettingsKey);
  ini.WriteString(kSection, QStringLiteral("AskForLogin"), Connection.LoginPrompt() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Unlike ConnectionKey this includes how the server is reached, and leaves out the database: two
// databases of one server, opened alike, have one identity. An empty mode counts as the mode it is
// opened with, so leaving it out and naming that mode give the same text. For other providers the
// two TLS lines are empty, and leftover values there make no difference.
QString ServerIdentity(const TDBConnectionSettings& s) {
  const bool postgres = IsPostgres(s);
  const QString mode = postgres ? OpenedSslMode(DBConnectionString(s)) : QString();
  return s.Provider.toLower() + QLatin1Char('\n') + ServerAndPort(s) + QLatin1Char('\n') +
         (s.UseNtAuthorization ? QStringLiteral("(SSPI)") : s.UserName) + QLatin1Char('\n') + mode +
         QLatin1Char('\n') + (postgres ? s.SslRootCert : QString());
}

QString ForeignServerText(const TDBConnectionSettings& s) {
  // Another database on the user's own server gives no text either, since the identity does not
  // hold it.
  if (ServerIdentity(s) == ServerIdentity(OwnSettings())) return QString();
  const bool postgres = IsPostgres(s);
  const QString connection = DBConnectionString(s);
  const QString mode = postgres ? OpenedSslMode(connection) : QString();
  // True when the server name as a whole is a socket folder; a mixed list is looked at host by
  // host further down.
  const bool socket = postgres && IsSocketFolderSource(s.ServerName);
  QStringList lines;
  lines << QStringLiteral("Сервер: %1 (%2)")
               .arg(s.ServerName.isEmpty() ? QStringLiteral("сокет по умолчанию") : s.ServerName, s.Provider);
  if (!s.DBName.isEmpty()) lines << QStringLiteral("База данных: %1").arg(s.DBName);
  lines << QStringLiteral("Пользователь: %1")
               .arg(s.UseNtAuthorization ? QStringLiteral("учётная запись Windows") : s.UserName);
  if (postgres)
    lines << QStringLiteral("Шифрование: %1")
                 .arg(socket ? QStringLiteral("нет (сокет на этом компьютере)") : mode);
  if (postgres && !s.SslRootCert.isEmpty())
    lines << QStringLiteral("Корневой сертификат: %1 (задан этими настройками: сервер с сертификатом, им "
                            "подписанным, будет принят за настоящий)")
                 .arg(s.SslRootCert);
  // The general warning about an unprotected link goes first; the one for verify-ca is added only
  // when there was none.
  if (const QString weak = UnprotectedLinkText(connection); !weak.isEmpty()) lines << weak;
  else if (postgres && !socket && mode == QLatin1String("verify-ca"))
    lines << QStringLiteral("Режим шифрования «verify-ca» не проверяет имя сервера: пароль может получить другой "
                            "сервер с сертификатом того же корневого сертификата.");
  // A list that mixes sockets with network hosts is opened with the
  // network's mode, which libpq never applies to its sockets.
  bool someSocket = socket;
  // Each host is cut at its first colon, so that the folder alone is tested: "db1,/tmp:5432" is
  // split into "db1" and "/tmp:5432", and the second becomes "/tmp".
  if (postgres && !socket)
    for (const QString& host : s.ServerName.split(QLatin1Char(',')))
      someSocket = someSocket || IsSocketFolderSource(host.section(QLatin1Char(':'), 0, 0));
  // For a mixed list only; a pure socket already had its missing encryption told in the line
  // above.
  if (someSocket && !socket)
    lines << QStringLiteral("Среди серверов списка есть сокеты на этом компьютере: им вход передаётся без шифрования, "
                            "какой бы режим шифрования ни был задан.");
  if (someSocket)
    lines << QStringLiteral("Сокет на этом компьютере может открыть любая его учётная запись, если папка сокета "
                            "доступна ей для записи.");
  // Added for every provider, whatever the lines before it said.
  lines << QStringLiteral("Серверу будут переданы ваши учётные данные для него: сохранённый для него пароль, "
                          "строка файла ~/.pgpass, вход по вашей учётной записи этого компьютера.");
  return lines.join(QLatin1Char('\n'));
}

// Identity is meant to be ServerIdentity's text, as in ApproveProjectServer. A change of server,
// port, user, mode or root certificate gives another hash, so the user's earlier answer no longer
// applies and false is returned.
bool ProjectServerApproved(const QString& Project, const QString& Identity) {
  const TRegIniFile ini(kSettingsKey);
  return ini.ReadBool(kProjectServersSection, HashName(Project + QLatin1Char('\n') + Identity), false);
}

// Stores a yes and nothing else; a refusal leaves no trace here. Approving the same pair again
// rewrites the same value.
void ApproveProjectServer(const QString& Project, const QString& Identity) {
  TRegIniFile ini(kSettingsKey);
  ini.WriteBool(kProjectServersSection, HashName(Project + QLatin1Char('\n') + Identity), true);
}

}  // namespace tavex
