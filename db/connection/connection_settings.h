#pragma once
// The database connection settings of the information system: six settings
// turned into the ADO connection string of the main connection and parsed
// back from one, applied to the connection only when the string really
// changed, kept per user in the registry. Connection strings reach the log
// only with their passwords masked.

#include <QString>

namespace tavex {

class TADOConnection;
class TDBWorkModule;

// The parsed form of a connection string.
struct TConnectionString {
  QString Provider;
  QString ServerName;
  QString DBName;
  QString UserName;
  QString Password;
  bool UseNtAuthorization = false;
  // PostgreSQL's TLS: libpq's sslmode (empty: its default, prefer) and the
  // root certificate a verify mode checks the server's against.
  QString SslMode;
  QString SslRootCert;
  bool operator==(const TConnectionString&) const = default;
};

struct TDBConnectionSettings {
  QString Provider = QStringLiteral("SQLOLEDB.1");
  QString ServerName;
  QString DBName;
  QString UserName = QStringLiteral("sa");
  QString Password;
  bool UseNtAuthorization = false;
  bool SavePassword = false;
  bool AutoConnect = false;
  bool UseRegistryDBSettings = true;
  QString SslMode;      // PostgreSQL: disable, prefer, require, verify-ca, verify-full; empty: prefer
  QString SslRootCert;  // PostgreSQL: the root certificate's file for verify-ca and verify-full
};

// The connection string of the settings (the layout of their provider);
// values are quoted where they need it, so a password may hold anything.
QString DBConnectionString(const TDBConnectionSettings& Settings);
// Stores the parts of a connection string in the settings.
void SetDBConnectionString(TDBConnectionSettings& Settings, const QString& ConnectionString);

// The value of Key in a connection string; empty when absent.
QString GetConnectionStringValue(const QString& ConnectionString, const QString& Key);
TConnectionString ParseConnectionString(const QString& ConnectionString);
// Both parse to the same parts (texts compared exactly).
bool SameConnectionString(const QString& A, const QString& B);
// The string with its password replaced by "***": the only form that is logged.
QString MaskConnectionPassword(const QString& ConnectionString);

// Applies the settings to the main connection of Module: when the string
// differs from the connection's, closes it, sets the new string and, with
// AutoConnect, restores the open state it had; then sets Module.DBName.
// A failed reconnection is logged (masked) and raised again.
void BuildConnectionString(const TDBConnectionSettings& Settings, TDBWorkModule& Module);

// The registry section "DB" of Software\TavexSoft\TavexPower\Settings (of
// the current user). The password is not stored in the registry: while
// SavePassword is on it is kept in a file of its own that only the user
// may read (as libpq's password file is), and removed when it is off.
void LoadDBConnectionSettings(TDBConnectionSettings& Settings);
void SaveDBConnectionSettings(const TDBConnectionSettings& Settings);
// "AskForLogin" of the same section: the login-prompt switch of the connection.
void LoadAskForLogin(TADOConnection& Connection);
void SaveAskForLogin(const TADOConnection& Connection);
// Where the saved password is kept.
QString SavedPasswordFileName();
// The saved password; false when none is kept.
bool ReadSavedPassword(QString& Password);
// Another password kept the same way, in the private file Name beside the
// saved one (an outside database's, say); storing an empty one removes it.
QString PrivatePasswordFileName(const QString& Name);
bool ReadPrivatePassword(const QString& Name, QString& Password);
void StorePrivatePassword(const QString& Name, const QString& Password);
// The password kept in the file at Path; false when none is.
bool ReadPasswordFileAt(const QString& Path, QString& Password);
// Keeps the password while SavePassword is on, else removes the kept one.
void StoreSavedPassword(const TDBConnectionSettings& Settings);

}  // namespace tavex
