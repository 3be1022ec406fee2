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
// A saved password belongs to one connection (provider, server, port,
// database and user) and is given to that one only. The password of the
// user's own settings (the registry's) is kept where an older version kept
// its one password, which stays theirs; any other connection's in a file
// named after it.
QString SavedPasswordFileName();
QString SavedPasswordFileName(const TDBConnectionSettings& For);
// The password of the user's own settings; false when none is kept.
bool ReadSavedPassword(QString& Password);
// The password saved for the connection of For; false when none is.
bool ReadSavedPassword(const TDBConnectionSettings& For, QString& Password);
// Another password kept the same way, in the private file Name beside the
// saved one (an outside database's, say); storing an empty one removes it.
QString PrivatePasswordFileName(const QString& Name);
bool ReadPrivatePassword(const QString& Name, QString& Password);
void StorePrivatePassword(const QString& Name, const QString& Password);
// The password kept in the file at Path; false when none is.
bool ReadPasswordFileAt(const QString& Path, QString& Password);
// Keeps the password of the settings' connection while SavePassword is
// on, else removes the one kept for it.
void StoreSavedPassword(const TDBConnectionSettings& Settings);

// Where a connection's login goes, as far as the user's trust in it goes:
// provider, server and port, user (or the account's own authentication),
// the TLS mode it is opened with and the root certificate. Equal texts: the
// same server reached the same way.
QString ServerIdentity(const TDBConnectionSettings& Settings);
// What settings that came from somewhere else (a project) name that the
// user's own do not: empty when ServerIdentity is the same as theirs;
// otherwise the user's words for the server, database, role and TLS mode
// the login would go to, with what a weak TLS mode or a root certificate
// of the settings' own lets happen.
QString ForeignServerText(const TDBConnectionSettings& Settings);
// The user's answer kept for a project (by its name) and the identity of
// its server: a server a project names, once the user let it be reached
// without asking again.
bool ProjectServerApproved(const QString& Project, const QString& Identity);
void ApproveProjectServer(const QString& Project, const QString& Identity);

}  // namespace tavex
